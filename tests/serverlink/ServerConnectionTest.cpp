// The server's address as servconfig gives it.
#include <gtest/gtest.h>

#include "ServconfRecord.h"
#include "ServerConnection.h"
#include "ServerLinkSettings.h"

TEST(ServerConnection, TakesAddressFromServconf) {
    struct Case {
        QString host;
        std::optional<int> port;
        bool ok;
        QString address;
    };
    const QList<Case> cases = {
        {QStringLiteral("127.0.0.1"), 21300, true, QStringLiteral("127.0.0.1:21300")},
        {QStringLiteral("server.example   "), 21300, true, QStringLiteral("server.example:21300")},  // fixed width
        {QStringLiteral("server.example"), std::nullopt, true, QStringLiteral("server.example:21200")},
        {QStringLiteral("::1"), 8080, true, QStringLiteral("[::1]:8080")},
        {QString(), std::nullopt, false, QString()},
        {QStringLiteral("   "), 21200, false, QString()},
        {QStringLiteral("server.example"), 0, false, QString()},
        {QStringLiteral("server.example"), 65536, false, QString()},
        {QStringLiteral("server.example\r\nX-Injected: 1"), 21200, false, QString()},
        {QStringLiteral("http://server.example/"), 21200, false, QString()},
    };
    for (const Case& c : cases) {
        ServconfRecord config;
        config.HOST = c.host;
        config.PORT = c.port;
        ServerConnection connection;
        const Result r = ServerConnection::fromServconf(config, connection);
        EXPECT_EQ(r.ok(), c.ok) << qPrintable(c.host) << " " << c.port.value_or(-1);
        if (r.ok()) {
            EXPECT_EQ(connection.address(), c.address);
        }
    }
}

TEST(ServerConnection, FailureTextsOfAnswers) {
    struct Case {
        int status;
        QByteArray body;
        QString transportError;
        QString text;
    };
    const QList<Case> cases = {
        {0, {}, QStringLiteral("Could not establish connection (h:1)"),
         QStringLiteral("Could not establish connection (h:1)")},
        {200, "disk full\n", {}, QStringLiteral("disk full")},
        {401, "Bad request", {}, QStringLiteral("Invalid Username or Password.")},
        {500, "cannot read the file", {}, QStringLiteral("cannot read the file")},
        {502, {}, {}, QStringLiteral("The server answered with HTTP status 502")},
    };
    for (const Case& c : cases) {
        ServerAnswer answer;
        answer.status = c.status;
        answer.body = c.body;
        answer.transportError = c.transportError;
        EXPECT_EQ(answer.failureText(), c.text);
    }
}

// Pins are kept per server address, whatever characters the address has and however its host is written.
TEST(ServerConnection, CertificatesArePinnedPerAddress) {
    const QString v6 = ServerConnection(QStringLiteral("::1"), 21200, {}, {}).address();
    const QString named = ServerConnection(QStringLiteral("Tarn.Example"), 21200, {}, {}).address();
    const QString otherPort = ServerConnection(QStringLiteral("tarn.example"), 21201, {}, {}).address();
    EXPECT_EQ(v6, QStringLiteral("[::1]:21200"));
    ServerLinkSettings::pinCertificate(v6, QStringLiteral("AA:01"));
    ServerLinkSettings::pinCertificate(named, QStringLiteral("BB:02"));
    EXPECT_EQ(ServerLinkSettings::pinnedCertificate(v6), QStringLiteral("AA:01"));
    EXPECT_EQ(ServerLinkSettings::pinnedCertificate(QStringLiteral("tarn.example:21200")), QStringLiteral("BB:02"));
    EXPECT_TRUE(ServerLinkSettings::pinnedCertificate(otherPort).isEmpty());
    EXPECT_TRUE(ServerLinkSettings::forgetCertificate(v6));
    EXPECT_FALSE(ServerLinkSettings::forgetCertificate(v6));
    EXPECT_TRUE(ServerLinkSettings::pinnedCertificate(v6).isEmpty());
    EXPECT_EQ(ServerLinkSettings::pinnedCertificate(named), QStringLiteral("BB:02"));
    EXPECT_TRUE(ServerLinkSettings::forgetCertificate(named));
}
