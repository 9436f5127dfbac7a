// Shows the main window with the sample tunnels and one running tunnel (through a local test sshd) and
// saves a picture of the whole screen:  shell_tunnel_screenshot LANGUAGE(0|1) OUT.png
// Run it under an X server (xvfb-run); settings and data live in a temporary folder.
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTableView>
#include <QTextStream>
#include <QThread>

#include "EchoServer.h"
#include "ScriptedDialogs.h"
#include "ShellFixture.h"
#include "SshdServer.h"
#include "TDMData.h"
#include "TestSockets.h"
#include "TunnelListModel.h"
#include "TunnelStore.h"
#include "tarnwickf.h"
#include "../support/ScreenshotApp.h"

int main(int argc, char** argv) {
    ScreenshotApp run(argc, argv, 3, "shell_tunnel_screenshot LANGUAGE OUT.png");
    if (!run.argumentsGiven()) {
        return 2;
    }
    QTextStream& err = run.err();
    const int lang = QString::fromLocal8Bit(argv[1]).toInt();
    {
        QSettings s(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
        s.setValue(QStringLiteral("IPInformationURL"), QStringLiteral("http://127.0.0.1:9"));
        s.setValue(QStringLiteral("Language"), lang);
    }

    SshdServer sshd;
    EchoServer echo;
    if (const QString e = sshd.start(); !e.isEmpty()) {
        err << e << '\n';
        return 1;
    }
    Result r = run.openStore();
    TDMData& data = run.data();
    if (r) {
        r = ShellFixture::insertSample(data.ABSDatabase1());
    }
    TunnelRecord lab;
    lab.TunnelName = QStringLiteral("Lab echo");
    lab.LocalPort = freeLocalPort();
    lab.SSHHost = QStringLiteral("127.0.0.1");
    lab.SSHPort = sshd.port();
    lab.SSHUser = SshdServer::userName();
    lab.SSHPassword = SshdServer::password();
    lab.RemoteHost = QStringLiteral("127.0.0.1");
    lab.RemotePort = echo.port();
    lab.Remark = QStringLiteral("Echo server through the local sshd");
    if (r) {
        r = TunnelStore(data).InsUpdtarnwick(lab, &lab.ID);
    }
    if (!r) {
        err << r.error() << '\n';
        return 1;
    }

    ScriptedDialogs dialogs;  // trusts the new host key
    TFormTarnwick w(data);
    if (r = w.create(); !r) {
        err << r.error() << '\n';
        return 1;
    }
    w.show();
    w.grid()->setCurrentIndex(w.tunnelModel()->index(w.tunnelModel()->rowOfId(lab.ID), TunnelListModel::TunnelName));
    w.action(QStringLiteral("PStart"))->trigger();
    if (!w.tunnels().isRunning(lab.ID)) {
        err << "the tunnel did not start: " << dialogs.texts().join(QLatin1Char('|')) << '\n';
        return 1;
    }
    err << w.log()->toPlainText() << '\n';
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(50);
    }
    const int rc = QProcess::execute(
        QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(argv[2])});
    w.close();
    return rc;
}
