// Shows the port scanner after a scan of a few listening ports on 127.0.0.1 and saves pictures of it:
//   port_scan_screenshot OUT_PREFIX     writes OUT_PREFIX-result.png and OUT_PREFIX-table.png
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <vector>

#include "TFrmPortScan.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: port_scan_screenshot OUT_PREFIX\n");
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir data;
    std::vector<std::unique_ptr<QTcpServer>> listeners;
    QStringList ports;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_unique<QTcpServer>();
        if (!s->listen(QHostAddress::LocalHost, 0)) {
            return 1;
        }
        ports << QString::number(s->serverPort());
        listeners.push_back(std::move(s));
    }
    ports.insert(1, QStringLiteral("1"));
    ports << QStringLiteral("9");

    TFrmPortScan w(data.path() + QLatin1Char('/'));
    w.show();
    w.findChild<QCheckBox*>(QStringLiteral("CBPortList"))->setChecked(true);
    w.findChild<QLineEdit*>(QStringLiteral("PortList"))->setText(ports.join(QLatin1Char(',')));
    w.findChild<QPushButton*>(QStringLiteral("BtnScan"))->click();
    if (!QTest::qWaitFor([&] { return !w.scanning(); }, 30000)) {
        return 1;
    }
    QTest::qWait(200);
    if (!w.grab().save(prefix + QStringLiteral("-result.png"))) {
        return 1;
    }
    w.findChild<QAction*>(QStringLiteral("Browse1"))->trigger();
    auto* grid = w.findChild<QTableView*>(QStringLiteral("DBGHistory"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::qWait(200);
    return w.grab().save(prefix + QStringLiteral("-table.png")) ? 0 : 1;
}
