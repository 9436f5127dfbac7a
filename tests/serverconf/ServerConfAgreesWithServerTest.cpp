#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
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

// A file saved by the configurator is one the server starts with: it listens on the saved port, over TLS
// when the box is ticked, and the configurator then shows the fingerprint the server logged.
TEST(ServerConfAgreesWithServer, SavedFileStartsTheServerOnThatPort) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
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
        window.findChild<QCheckBox*>(QStringLiteral("CBTLS"))->setChecked(tls);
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
        const QByteArray log = readFile(home.file(QStringLiteral("TarnwickServer.log")));
        EXPECT_TRUE(listening && running) << log.constData();
        const QByteArray started =
            QByteArray("TarnwickServer is started and waiting for requests on port: ") + QByteArray::number(port);
        EXPECT_TRUE(log.contains(QByteArray(started)));
        const QByteArray fingerprintLine = "TLS certificate SHA-256 fingerprint: ";
        EXPECT_EQ(log.contains(fingerprintLine), tls);
        if (tls) {
            const qsizetype at = log.indexOf(fingerprintLine) + fingerprintLine.size();
            const QString fingerprint = QString::fromLatin1(log.mid(at, log.indexOf('\n', at) - at)).trimmed();
            TFrmTarnwickServerConf again(services, home.path());
            again.show();
            EXPECT_EQ(again.findChild<QLabel*>(QStringLiteral("STCertificate"))->text(),
                      QStringLiteral("Certificate SHA-256: ") + fingerprint);
        }
    }
}
