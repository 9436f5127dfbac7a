// Shows a tunnel message of the main window as the program shows it (the real message box) and saves a
// picture of the whole screen:  shell_dialog_screenshot LANGUAGE(0|1) question|error OUT.png
//   question: the host-key question of a first start through a local test sshd;
//   error:    the first error box of Start All over two tunnels whose server refuses the connection.
// Run it under an X server (xvfb-run); settings and data live in a temporary folder.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include "EchoServer.h"
#include "SshdServer.h"
#include "TDMData.h"
#include "TestSockets.h"
#include "Translations.h"
#include "TunnelListModel.h"
#include "TunnelStore.h"
#include "tarnwickf.h"
#include "../support/ScreenshotApp.h"

int main(int argc, char** argv) {
    ScreenshotApp run(argc, argv, 4, "shell_dialog_screenshot LANGUAGE question|error OUT.png");
    if (!run.argumentsGiven()) {
        return 2;
    }
    QTextStream& err = run.err();
    const int lang = QString::fromLocal8Bit(argv[1]).toInt();
    const bool question = QString::fromLocal8Bit(argv[2]) == QLatin1String("question");
    const QString out = QString::fromLocal8Bit(argv[3]);
    {
        QSettings s(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
        s.setValue(QStringLiteral("IPInformationURL"), QStringLiteral("http://127.0.0.1:9"));
        s.setValue(QStringLiteral("Language"), lang);
    }
    Translations::apply(lang);

    SshdServer sshd;
    EchoServer echo;
    if (const QString e = sshd.start(); !e.isEmpty()) {
        err << e << '\n';
        return 1;
    }
    Result r = run.openStore();
    TDMData& data = run.data();
    const int refused = freeLocalPort();
    QList<TunnelRecord> tunnels;
    if (question) {
        tunnels << loopbackTunnel(QStringLiteral("Lab echo"), sshd.port(), SshdServer::userName(),
                                  SshdServer::password(), echo.port());
    } else {
        for (const QString& name : {QStringLiteral("Mail relay"), QStringLiteral("Web tunnel")}) {
            tunnels << loopbackTunnel(name, refused, SshdServer::userName(), SshdServer::password(), echo.port());
        }
    }
    for (TunnelRecord& t : tunnels) {
        if (r) {
            r = TunnelStore(data).InsUpdtarnwick(t, &t.ID);
        }
    }
    if (!r) {
        err << r.error() << '\n';
        return 1;
    }

    TFormTarnwick w(data);
    if (r = w.create(); !r) {
        err << r.error() << '\n';
        return 1;
    }
    w.show();
    w.grid()->setCurrentIndex(w.tunnelModel()->index(0, TunnelListModel::TunnelName));

    // Once the first message box is up: let it paint, take the picture, and close every box after it.
    int rc = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) {
            return;
        }
        if (rc < 0) {
            for (int i = 0; i < 10; ++i) {
                QApplication::processEvents();
                QThread::msleep(50);
            }
            // The whole screen (the root window), as the X server shows it.
            rc = QGuiApplication::primaryScreen()->grabWindow(0).save(out) ? 0 : 1;
        }
        if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->reject();
        } else {
            box->close();
        }
    });
    watch.start(200);
    w.action(question ? QStringLiteral("PStart") : QStringLiteral("tbtnStart"))->trigger();
    watch.stop();
    w.close();
    if (rc < 0) {
        err << "no message box was shown; log: " << w.log()->toPlainText() << '\n';
        return 1;
    }
    return rc;
}
