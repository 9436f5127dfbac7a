// Saves pictures of the network tools in the main window: the DNS record list of a tunnel whose SSH host
// a local dnsmasq knows, and the text viewer with a traceroute to a given address.
//   net_tools_screenshot LANGUAGE(0|1) TRACE_HOST OUT_PREFIX
// Run it under an X server (xvfb-run); settings and data live in a temporary folder.
#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QUdpSocket>

#include "NetToolsCommands.h"
#include "ScriptedDialogs.h"
#include "TDMData.h"
#include "TfmFileView.h"
#include "TunnelListModel.h"
#include "TunnelStore.h"
#include "tarnwickf.h"
#include "../support/ScreenshotApp.h"

int main(int argc, char** argv) {
    ScreenshotApp run(argc, argv, 4, "net_tools_screenshot LANGUAGE TRACE_HOST OUT_PREFIX");
    if (!run.argumentsGiven()) {
        return 2;
    }
    QTextStream& err = run.err();
    const int lang = QString::fromLocal8Bit(argv[1]).toInt();
    const QString traceHost = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);

    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const int port = probe.localPort();
    probe.close();
    QProcess dns;
    dns.setProcessChannelMode(QProcess::MergedChannels);
    dns.start(QStringLiteral("/usr/sbin/dnsmasq"),
              {"--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts", "--listen-address=127.0.0.1",
               "--bind-interfaces", QStringLiteral("--port=%1").arg(port), "--log-facility=-", "--pid-file=",
               "--user=root", "--host-record=gw.tw.test,10.1.2.3", "--mx-host=gw.tw.test,mail.tw.test,10",
               "--txt-record=gw.tw.test,v=spf1 -all"});
    QByteArray started;
    if (!QTest::qWaitFor(
            [&] {
                dns.waitForReadyRead(100);
                started += dns.readAll();
                return started.contains("started") || dns.state() == QProcess::NotRunning;
            },
            20000)) {
        err << "dnsmasq did not start within 20 s\n";
        return 1;
    }
    {
        QSettings s(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
        s.setValue(QStringLiteral("IPInformationURL"), QStringLiteral("http://127.0.0.1:9"));
        s.setValue(QStringLiteral("Language"), lang);
        s.setValue(QStringLiteral("DNSResolver"), QStringLiteral("127.0.0.1"));
        s.setValue(QStringLiteral("DNSResolverPort"), port);
    }
    Result r = run.openStore();
    TDMData& data = run.data();
    TunnelRecord t;
    t.TunnelName = QStringLiteral("Gateway");
    t.LocalPort = 8022;
    t.SSHHost = QStringLiteral("gw.tw.test");
    t.SSHPort = 22;
    t.RemoteHost = traceHost;
    t.RemotePort = 80;
    if (r) {
        r = TunnelStore(data).InsUpdtarnwick(t, &t.ID);
    }
    if (!r) {
        err << r.error() << '\n';
        return 1;
    }
    ScriptedDialogs dialogs;
    TFormTarnwick w(data);
    if (r = w.create(); !r) {
        err << r.error() << '\n';
        return 1;
    }
    w.setLanguage(lang);
    w.resize(900, 560);
    w.move(0, 0);
    w.show();
    w.grid()->setCurrentIndex(w.tunnelModel()->index(0, TunnelListModel::TunnelName));
    auto* net = w.findChild<NetToolsCommands*>(QStringLiteral("NetToolsCommands"));
    w.action(QStringLiteral("DNSRecordQuery1"))->trigger();
    if (!QTest::qWaitFor([&] { return !net->dnsRunning(); }, 90000)) {
        err << "the DNS record query did not end within 90 s\n";
        dns.kill();
        return 1;
    }
    QTest::qWait(500);
    w.grab().save(out + QStringLiteral("-dns.png"));

    net->MyTraceroute(&w, traceHost);
    TfmFileView* view = TfmFileView::fmFileView();
    view->resize(640, 300);
    view->move(40, 40);
    if (!QTest::qWaitFor([&] { return view->text().contains(QStringLiteral("Trace complete.")); }, 90000)) {
        err << "the traceroute did not complete within 90 s\n";
        dns.kill();
        return 1;
    }
    QTest::qWait(500);
    QApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("-trace.png"));
    dns.kill();
    dns.waitForFinished(5000);
    return 0;
}
