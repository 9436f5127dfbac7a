#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "FakeServiceControl.h"
#include "ScriptedDialogs.h"
#include "Scripts.h"
#include "TFrmTarnwickServerConf.h"
#include "TempFolder.h"

namespace {

// A port on 127.0.0.1 that nothing listens on right now.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool accepts(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

}  // namespace

// A file saved by the configurator is one the server starts with: it listens on the saved port.
TEST(ServerConfAgreesWithServer, SavedFileStartsTheServerOnThatPort) {
    TempFolder home;
    const QString ini = home.file(QStringLiteral("TarnwickServer.ini"));
    {
        // A key of the server's own that the configurator does not edit keeps the listener on loopback.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SERVER]\nBINDADDRESS=127.0.0.1\n");
    }
    const quint16 port = freePort();
    ASSERT_NE(port, 0);

    ScriptedDialogs dialogs;
    FakeServiceControl services;
    TFrmTarnwickServerConf window(services, home.path());
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("EdPATH"))->setText(home.file(QStringLiteral("tarnwick.abs")));
    window.findChild<QLineEdit*>(QStringLiteral("EDDSPORT"))->setText(QString::number(port));
    window.findChild<QPushButton*>(QStringLiteral("BApply"))->click();
    ASSERT_EQ(dialogs.texts().last(), QStringLiteral("Changes saved successfully."));

    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARNWICKSERVER_HOME"), home.path());
    server.setProcessEnvironment(env);
    server.setProcessChannelMode(QProcess::ForwardedChannels);
    server.start(QStringLiteral(TARNWICK_SERVER_PROGRAM), {});
    ASSERT_TRUE(server.waitForStarted());
    const bool listening = waitUntil([&] { return server.state() == QProcess::NotRunning || accepts(port); });
    const bool running = server.state() == QProcess::Running;
    server.terminate();
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished(5000);
    }
    EXPECT_TRUE(listening && running) << readFile(home.file(QStringLiteral("TarnwickServer.log"))).constData();
    const QByteArray started =
        QByteArray("TarnwickServer is started and waiting for requests on port: ") + QByteArray::number(port);
    EXPECT_TRUE(readFile(home.file(QStringLiteral("TarnwickServer.log"))).contains(QByteArray(started)));
}
