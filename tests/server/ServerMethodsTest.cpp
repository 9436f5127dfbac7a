// The remote methods over the wire, against the real TarnwickServer process.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>

#include "DataPacket.h"
#include "FileDateStamp.h"
#include "Schema.h"
#include "ServerFixture.h"
#include "SqlDatabase.h"
#include "TunnelMerge.h"

namespace {

QByteArray fileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList backups(const ServerHome& home) {
    return QDir(home.file(QStringLiteral("data/tarnwick"))).entryList(QDir::Files);
}

// The two packets of a client database.
void packetsOf(const QString& fileName, DataPacket& tunnels, DataPacket& logins) {
    SqlDatabase db;
    ASSERT_TRUE(db.open(fileName, ServerHome::kPassword));
    Result r = TunnelMerge::readPackets(db, tunnels, logins);
    ASSERT_TRUE(r) << qPrintable(r.error());
}

class ServerMethods : public ::testing::Test {
protected:
    void SetUp() override {
        ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass,
                                   {{0, QStringLiteral("old-a")}, {0, QStringLiteral("old-b")}},
                                   {{1, QStringLiteral("old-login")}});
        port = freePort();
        home.writeStandardIni(port, extraIni());
        server = std::make_unique<ServerProcess>(home);
        ASSERT_TRUE(server->start());
    }
    virtual QString extraIni() const { return QString(); }

    ServerClient client() const { return ServerClient(port, ServerHome::kUser, ServerHome::kPass); }
    QString clientDb(const QString& name) const { return clients.file(name); }

    ServerHome home;
    TempFolder clients;
    int port = 0;
    std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerMethods, CredentialsAreCheckedOnEveryCallAndLogged) {
    EXPECT_EQ(client().call(QStringLiteral("EchoString"), "x").status, 200);
    struct Case {
        QString user;
        QString pass;
    };
    for (const Case& c :
         {Case{ServerHome::kUser, QStringLiteral("wrong")}, Case{QStringLiteral("nobody"), ServerHome::kPass},
          Case{QString(), QString()}, Case{QStringLiteral(""), QStringLiteral("")}}) {
        const ServerClient::Answer a = ServerClient(port, c.user, c.pass).call(QStringLiteral("EchoString"), "x");
        EXPECT_EQ(a.status, 401) << qPrintable(c.user) << "/" << qPrintable(c.pass);
        EXPECT_EQ(a.body, QByteArray("Invalid Username or Password."));
    }
    const QString log = readText(home.fileLog());
    EXPECT_EQ(log.count(QStringLiteral("\tWarning! Invalid Username or Password.\r\n")), 4);
    EXPECT_EQ(log.count(QStringLiteral("\tConnection from IP address = 127.0.0.1:")), 5);
    EXPECT_FALSE(log.contains(ServerHome::kPass));
    EXPECT_FALSE(log.contains(QStringLiteral("wrong")));
}

TEST_F(ServerMethods, FixedWidthCredentialsWithTrailingBlanksLogIn) {
    const QString padded = clientDb(QStringLiteral("padded.abs"));
    ServerHome::createDatabase(padded, ServerHome::kUser + QStringLiteral("     "), QStringLiteral("pw   "));
    ASSERT_EQ(client().call(QStringLiteral("PutDatabase"), fileBytes(padded)).text(), QString());
    EXPECT_EQ(
        ServerClient(port, ServerHome::kUser, QStringLiteral("pw")).call(QStringLiteral("EchoString"), "x").status,
        200);
    EXPECT_EQ(client().call(QStringLiteral("EchoString"), "x").status, 401);
}

TEST_F(ServerMethods, EchoAndReverse) {
    struct Case {
        QString in;
        QString reversed;
    };
    for (const Case& c : {Case{QStringLiteral("abc"), QStringLiteral("cba")}, Case{QString(), QString()},
                          Case{QStringLiteral("жар😀"), QStringLiteral("😀раж")}}) {
        EXPECT_EQ(client().call(QStringLiteral("EchoString"), c.in.toUtf8()).text(), c.in);
        const ServerClient::Answer a = client().call(QStringLiteral("ReverseString"), c.in.toUtf8());
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.text(), c.reversed);
    }
    EXPECT_EQ(client().call(QStringLiteral("NoSuchMethod")).status, 404);
}

TEST_F(ServerMethods, GetDatabaseSendsTheWholeFile) {
    const ServerClient::Answer a = client().call(QStringLiteral("GetDatabase"));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, fileBytes(home.database()));
    EXPECT_TRUE(readText(home.fileLog()).contains(QStringLiteral("\tGet database from server.\r\n")));
}

TEST_F(ServerMethods, PutDatabaseBacksUpThenReplacesAndASecondPutInTheSameStampFails) {
    const QByteArray before = fileBytes(home.database());
    const QString incoming = clientDb(QStringLiteral("in.abs"));
    ServerHome::createDatabase(incoming, ServerHome::kUser, ServerHome::kPass, {{0, QStringLiteral("new-x")}});
    const QByteArray bytes = fileBytes(incoming);

    // Both puts must fall into one two-second stamp; try again when a step boundary came between them.
    for (int attempt = 0; attempt < 5; ++attempt) {
        for (const QString& b : backups(home)) {
            QFile::remove(home.file(QStringLiteral("data/tarnwick/")) + b);
        }
        ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass,
                                   {{0, QStringLiteral("old-a")}});
        const QByteArray old = fileBytes(home.database());
        // Only this attempt's lines count: an earlier attempt may have made a backup of the same name.
        const qsizetype logStart = readText(home.fileLog()).size();
        ASSERT_EQ(client().call(QStringLiteral("PutDatabase"), bytes).text(), QString());
        const QString second = client().call(QStringLiteral("PutDatabase"), before).text();
        if (second.isEmpty()) {
            continue;
        }
        EXPECT_TRUE(second.contains(QStringLiteral("already exists"))) << qPrintable(second);
        EXPECT_EQ(fileBytes(home.database()), bytes);
        ASSERT_EQ(backups(home).size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^tarnwick_-?\\d+\\.abs$")).match(backups(home)[0]).hasMatch());
        EXPECT_EQ(fileBytes(home.file(QStringLiteral("data/tarnwick/")) + backups(home)[0]), old);
        const QString log = readText(home.fileLog()).mid(logStart);
        EXPECT_TRUE(log.contains(QStringLiteral("\tPut database to server.\r\n")));
        // Logged for the backup that was made, not for the refused second one.
        EXPECT_EQ(log.count(QStringLiteral("\tOld database saved to: ") + home.file(QStringLiteral("data/tarnwick/")) +
                            backups(home)[0] + QStringLiteral("\r\n")),
                  1);
        // The client's text names no server path; the log has the whole of it.
        EXPECT_FALSE(second.contains(home.path())) << qPrintable(second);
        EXPECT_TRUE(log.contains(QStringLiteral("\tCannot save the old database to ") +
                                 home.file(QStringLiteral("data/tarnwick/tarnwick_")))) << qPrintable(log);
        return;
    }
    FAIL() << "no two puts fell into one stamp";
}

TEST_F(ServerMethods, PutDatabaseRefusesWhatIsNotOurDatabase) {
    const QByteArray before = fileBytes(home.database());
    const QString foreign = clientDb(QStringLiteral("foreign.abs"));
    {
        SqlDatabase db;
        ASSERT_TRUE(db.open(foreign, ServerHome::kPassword));
        ASSERT_TRUE(db.exec(QStringLiteral("create table evil (x); create table tarnwick (ID integer)")));
    }
    const QString otherPassword = clientDb(QStringLiteral("other.abs"));
    {
        SqlDatabase db;
        ASSERT_TRUE(db.open(otherPassword, QStringLiteral("not the password")));
        ASSERT_TRUE(Schema::createMainTables(db));
    }
    QByteArray truncated = fileBytes(home.database());
    truncated.truncate(truncated.size() / 2);
    for (const QByteArray& body :
         {QByteArray("garbage bytes"), QByteArray(), fileBytes(foreign), fileBytes(otherPassword), truncated}) {
        const QString result = client().call(QStringLiteral("PutDatabase"), body).text();
        EXPECT_TRUE(result.startsWith(QStringLiteral("The file sent is not a Tarnwick database")))
            << qPrintable(result);
    }
    EXPECT_EQ(fileBytes(home.database()), before);
    EXPECT_TRUE(backups(home).isEmpty());
}

TEST_F(ServerMethods, TunnelsRoundTripRemapsIdsAndKeepsTheValueRules) {
    const QString source = clientDb(QStringLiteral("client.abs"));
    ServerHome::createDatabase(
        source, QStringLiteral("u"), QStringLiteral("p"),
        {{5, QStringLiteral("five"), QVariant(), QStringLiteral("abc   ")}, {9, QStringLiteral("nine"), 1, QString()}},
        {{5, QStringLiteral("l1")},
         {9, QStringLiteral("l3")},
         {5, QStringLiteral("l2")},
         {77, QStringLiteral("orphan")}});
    DataPacket tunnels;
    DataPacket logins;
    packetsOf(source, tunnels, logins);
    ASSERT_EQ(client().putTunnels(tunnels, logins).text(), QString());

    QString result;
    DataPacket gotTunnels;
    DataPacket gotLogins;
    Result r = client().getTunnels(result, gotTunnels, gotLogins);
    ASSERT_TRUE(r) << qPrintable(r.error());
    EXPECT_EQ(result, QString());
    ASSERT_EQ(gotTunnels.rowCount(), 2);
    const int name = gotTunnels.fieldIndex(QStringLiteral("TunnelName"));
    const int id = gotTunnels.fieldIndex(QStringLiteral("OLDID"));
    EXPECT_EQ(gotTunnels.rows()[0][name].toString(), QStringLiteral("five"));
    EXPECT_EQ(gotTunnels.rows()[1][name].toString(), QStringLiteral("nine"));
    const qlonglong a = gotTunnels.rows()[0][id].toLongLong();
    const qlonglong b = gotTunnels.rows()[1][id].toLongLong();
    EXPECT_LT(a, b);
    EXPECT_EQ(gotTunnels.rows()[0][gotTunnels.fieldIndex(QStringLiteral("Remark"))], QVariant(QStringLiteral("abc")));
    EXPECT_EQ(gotTunnels.rows()[0][gotTunnels.fieldIndex(QStringLiteral("Enable"))], QVariant(qlonglong(0)));
    EXPECT_EQ(gotTunnels.fields().size(), 13);

    // Logins are inserted tunnel by tunnel, each tunnel's in packet order.
    const QList<QPair<qint64, QString>> expected = {
        {a, QStringLiteral("l1")}, {a, QStringLiteral("l2")}, {b, QStringLiteral("l3")}};
    EXPECT_EQ(ServerHome::logins(home.database()), expected);
    EXPECT_EQ(gotLogins.rowCount(), 3);
    EXPECT_EQ(backups(home).size(), 1);
    const QString log = readText(home.fileLog());
    EXPECT_TRUE(log.contains(QStringLiteral("\tPut tarnwick and passwords to server.\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tGet tarnwicks and passwords from server.\r\n")));
}

TEST_F(ServerMethods, EmptyPacketsEmptyTheTables) {
    const QString source = clientDb(QStringLiteral("empty.abs"));
    ServerHome::createDatabase(source, QStringLiteral("u"), QStringLiteral("p"));
    DataPacket tunnels;
    DataPacket logins;
    packetsOf(source, tunnels, logins);
    ASSERT_EQ(client().putTunnels(tunnels, logins).text(), QString());
    EXPECT_TRUE(ServerHome::tunnelNames(home.database()).isEmpty());
    EXPECT_TRUE(ServerHome::logins(home.database()).isEmpty());
}

TEST_F(ServerMethods, MalformedTunnelPutsAreRefusedAndChangeNothing) {
    const QByteArray before = fileBytes(home.database());
    const QString source = clientDb(QStringLiteral("client.abs"));
    ServerHome::createDatabase(source, QStringLiteral("u"), QStringLiteral("p"), {{1, QStringLiteral("t")}});
    DataPacket tunnels;
    DataPacket logins;
    packetsOf(source, tunnels, logins);
    QByteArray tunnelsXml;
    ASSERT_TRUE(tunnels.toXml(tunnelsXml));
    QByteArray loginsXml;
    ASSERT_TRUE(logins.toXml(loginsXml));
    auto envelope = [&](const QByteArray& t, const QByteArray& p) -> QByteArray {
        auto strip = [](QByteArray x) -> QByteArray { return x.mid(x.indexOf("<DATAPACKET")); };
        return "<PutTunnelsTLogins><tarnwick>" + strip(t) + "</tarnwick><passwords>" + strip(p) +
               "</passwords></PutTunnelsTLogins>";
    };
    const QByteArray valid = envelope(tunnelsXml, loginsXml);
    QByteArray wrongType = tunnelsXml;
    wrongType.replace("attrname=\"LocalPort\" fieldtype=\"i4\"", "attrname=\"LocalPort\" fieldtype=\"string.uni\"");
    ASSERT_NE(wrongType, tunnelsXml);
    QByteArray badInteger = tunnelsXml;
    badInteger.replace("LocalPort=\"10022\"", "LocalPort=\"ten\"");
    ASSERT_NE(badInteger, tunnelsXml);
    // A duplicate name passes the packet checks and fails inside the merge, after the delete.
    DataPacket twice = tunnels;
    ASSERT_TRUE(twice.appendRow(tunnels.rows()[0]));
    QByteArray twiceXml;
    ASSERT_TRUE(twice.toXml(twiceXml));

    const QList<QByteArray> bodies = {
        "not xml at all",
        valid.left(valid.size() / 2),
        envelope(wrongType, loginsXml),
        envelope(badInteger, loginsXml),
        "<PutTunnelsTLogins><tarnwick>" + tunnelsXml.mid(tunnelsXml.indexOf("<DATAPACKET")) +
            "</tarnwick></PutTunnelsTLogins>",
        envelope(loginsXml, tunnelsXml),
        envelope(twiceXml, loginsXml),
    };
    for (const QByteArray& body : bodies) {
        const ServerClient::Answer a = client().call(QStringLiteral("PutTunnelsTLogins"), body, "application/xml");
        EXPECT_EQ(a.status, 200);
        EXPECT_FALSE(a.text().isEmpty()) << body.left(80).constData();
        EXPECT_TRUE(readText(home.fileLog()).contains(QLatin1Char('\t') + a.text() + QStringLiteral("\r\n")));
        EXPECT_EQ(ServerHome::tunnelNames(home.database()),
                  (QStringList{QStringLiteral("old-a"), QStringLiteral("old-b")}));
    }
    EXPECT_EQ(ServerHome::logins(home.database()).size(), 1);
    // Only the last body got as far as the backup (it was a well-formed pair of packets).
    EXPECT_LE(backups(home).size(), 1);
    EXPECT_EQ(fileBytes(home.database()).size(), before.size());
}

TEST_F(ServerMethods, GarbageOnThePortIsAnsweredAndTheServerGoesOn) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(s.waitForConnected(5000));
    s.write(QByteArray("\x01\x02\xff garbage \r\n\r\n", 16));
    QByteArray answer;
    while (s.waitForReadyRead(5000)) {
        answer += s.readAll();
    }
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400")) << answer.constData();
    EXPECT_EQ(client().call(QStringLiteral("EchoString"), "still here").text(), QStringLiteral("still here"));
}

class SmallLimit : public ServerMethods {
protected:
    QString extraIni() const override { return QStringLiteral("MAXREQUESTBYTES=4096\r\n"); }
};

TEST_F(SmallLimit, OversizedBodiesAreRefused) {
    const QByteArray before = fileBytes(home.database());
    const ServerClient::Answer a = client().call(QStringLiteral("PutDatabase"), QByteArray(before.size() + 8192, 'x'));
    EXPECT_EQ(a.status, 413);
    EXPECT_FALSE(a.text().isEmpty());
    EXPECT_EQ(fileBytes(home.database()), before);
    EXPECT_EQ(client().call(QStringLiteral("EchoString"), "small").text(), QStringLiteral("small"));
}

}  // namespace
