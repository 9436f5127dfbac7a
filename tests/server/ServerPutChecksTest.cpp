// What a put must not do to the server: lock every client out, bring in a file of another shape, or leave
// a backup (and use up its stamp) for a change that did not happen. Also the files a crash leaves behind,
// and the key derivations a server makes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DataPacket.h"
#include "ServerFixture.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "TunnelMerge.h"

namespace {

QByteArray fileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList backupFolder(const ServerHome& home) {
    return QDir(home.file(QStringLiteral("data/tarnwick"))).entryList(QDir::Files | QDir::Hidden);
}

// A database file built by SQL statements run on a fresh encrypted file.
QByteArray databaseFrom(const QString& fileName, const QStringList& statements) {
    QFile::remove(fileName);
    SqlDatabase db;
    EXPECT_TRUE(db.open(fileName, ServerHome::kPassword));
    for (const QString& sql : statements) {
        Result r = db.exec(sql);
        EXPECT_TRUE(r) << qPrintable(r.error());
    }
    db.close();
    return fileBytes(fileName);
}

class ServerPutChecks : public ::testing::Test {
protected:
    void SetUp() override {
        ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass,
                                   {{0, QStringLiteral("old-a")}, {0, QStringLiteral("old-b")}});
        port = freePort();
        home.writeStandardIni(port);
        server = std::make_unique<ServerProcess>(home);
        ASSERT_TRUE(server->start());
        before = fileBytes(home.database());
    }
    ServerClient client() const { return ServerClient(port, ServerHome::kUser, ServerHome::kPass); }

    // The put was refused with a text, the file is byte-identical and no backup (nor its copy) is left.
    void expectRefusedAndUntouched(const QString& text, const char* containing) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(QLatin1String(containing), Qt::CaseInsensitive)) << qPrintable(text);
        EXPECT_FALSE(text.contains(home.path())) << qPrintable(text);
        EXPECT_EQ(fileBytes(home.database()), before);
        EXPECT_EQ(backupFolder(home), QStringList());
        EXPECT_EQ(client().call(QStringLiteral("EchoString"), "still in").text(), QStringLiteral("still in"));
    }

    ServerHome home;
    TempFolder clients;
    int port = 0;
    std::unique_ptr<ServerProcess> server;
    QByteArray before;
};

struct ShapeCase {
    const char* name;
    const char* refusal;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerPutShapes : public ServerPutChecks, public ::testing::WithParamInterface<ShapeCase> {
protected:
    QByteArray build(const QString& which) {
        const QString file = clients.file(which + QStringLiteral(".abs"));
        if (which == QLatin1String("only_a_tunnel_table")) {
            return databaseFrom(file, {QStringLiteral("CREATE TABLE tarnwick (x)")});
        }
        ServerHome::createDatabase(file, which == QLatin1String("blank_login") ? QStringLiteral("   ") : ServerHome::kUser,
                                   ServerHome::kPass, {{0, QStringLiteral("new")}});
        SqlDatabase db;
        EXPECT_TRUE(db.open(file, ServerHome::kPassword));
        if (which == QLatin1String("empty_servconfig")) {
            EXPECT_TRUE(db.exec(QStringLiteral("DELETE FROM servconfig")));
        } else if (which == QLatin1String("tunnels_without_checks")) {
            // Same columns, no constraints: LocalPort may then hold text.
            EXPECT_TRUE(db.exec(QStringLiteral(
                "DROP INDEX Ind_TunnelName; DROP TABLE tarnwick; CREATE TABLE tarnwick (ID INTEGER NOT NULL "
                "CONSTRAINT Ind_ID PRIMARY KEY AUTOINCREMENT, TunnelName VARCHAR(254) NOT NULL COLLATE UNOCASE, "
                "LocalPort INTEGER NOT NULL, SSHHost VARCHAR(1024) NOT NULL, SSHPort INTEGER NOT NULL, SSHUser "
                "VARCHAR(254), SSHPassword VARCHAR(254), RemoteHost VARCHAR(1024) NOT NULL, RemotePort INTEGER NOT "
                "NULL, Enable INTEGER DEFAULT 1, Remark VARCHAR(1024), RemoteMAC VARCHAR(17)); CREATE UNIQUE INDEX "
                "Ind_TunnelName ON tarnwick (TunnelName COLLATE UNOCASE); INSERT INTO tarnwick (TunnelName, "
                "LocalPort, SSHHost, SSHPort, RemoteHost, RemotePort) VALUES ('bad', 'abc', 'h', 22, 'r', 80)")));
        } else if (which == QLatin1String("extra_index")) {
            EXPECT_TRUE(db.exec(QStringLiteral("CREATE INDEX Ind_TunnelName2 ON tarnwick (SSHHost)")));
        } else if (which == QLatin1String("missing_table")) {
            EXPECT_TRUE(db.exec(QStringLiteral("DROP TABLE bookmarks")));
        }
        db.close();
        return fileBytes(file);
    }
};

TEST_P(ServerPutShapes, AreRefusedWithTheFileUntouchedAndNoBackup) {
    const ShapeCase& c = GetParam();
    const QString text = client().call(QStringLiteral("PutDatabase"), build(QString::fromLatin1(c.name))).text();
    expectRefusedAndUntouched(text, c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Server, ServerPutShapes,
                         ::testing::Values(ShapeCase{"only_a_tunnel_table", "not a Tarnwick database"},
                                           ShapeCase{"tunnels_without_checks", "not a Tarnwick database"},
                                           ShapeCase{"extra_index", "not a Tarnwick database"},
                                           ShapeCase{"missing_table", "not a Tarnwick database"},
                                           ShapeCase{"empty_servconfig", "would lock out every client"},
                                           ShapeCase{"blank_login", "would lock out every client"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tunnel packet whose first row has one value changed.
struct MergeCase {
    const char* name;
    const char* field;
    QVariant value;
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerPutMerges : public ServerPutChecks, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(ServerPutMerges, RefusedByTheDatabaseLeaveNoBackup) {
    const MergeCase& c = GetParam();
    const QString file = clients.file(QStringLiteral("client.abs"));
    ServerHome::createDatabase(file, ServerHome::kUser, ServerHome::kPass,
                               {{0, QStringLiteral("first")}, {0, QStringLiteral("second")}});
    DataPacket tunnels;
    DataPacket logins;
    {
        SqlDatabase db;
        ASSERT_TRUE(db.open(file, ServerHome::kPassword));
        ASSERT_TRUE(TunnelMerge::readPackets(db, tunnels, logins));
    }
    DataPacket changed;
    for (const DataPacket::Field& f : tunnels.fields()) {
        DataPacket::Field copy = f;
        copy.required = false;
        copy.size = 0;  // no width in the packet: the database has the last word
        changed.addField(copy);
    }
    for (qsizetype i = 0; i < tunnels.rowCount(); ++i) {
        QVariantList row = tunnels.rows()[i];
        if (i == 0) {
            row[tunnels.fieldIndex(QString::fromLatin1(c.field))] = c.value;
        }
        ASSERT_TRUE(changed.appendRow(row));
    }
    const QString text = client().putTunnels(changed, logins).text();
    expectRefusedAndUntouched(text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Server, ServerPutMerges,
    ::testing::Values(MergeCase{"port_zero", "LocalPort", QVariant(qlonglong(0))},
                      MergeCase{"port_70000", "SSHPort", QVariant(qlonglong(70000))},
                      MergeCase{"enable_5", "Enable", QVariant(qlonglong(5))},
                      MergeCase{"name_differs_in_case", "TunnelName", QVariant(QStringLiteral("SECOND"))},
                      MergeCase{"over_wide_text", "RemoteMAC", QVariant(QString(40, QLatin1Char('a')))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerPutChecks, WalFileIsTakenInRollbackJournalMode) {
    const QString file = clients.file(QStringLiteral("wal.abs"));
    ServerHome::createDatabase(file, ServerHome::kUser, ServerHome::kPass, {{0, QStringLiteral("wal-tunnel")}});
    {
        SqlDatabase db;
        ASSERT_TRUE(db.open(file, ServerHome::kPassword));
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
    }
    ASSERT_EQ(client().call(QStringLiteral("PutDatabase"), fileBytes(file)).text(), QString());
    EXPECT_EQ(ServerHome::tunnelNames(home.database()), QStringList{QStringLiteral("wal-tunnel")});
    const QStringList beside = QDir(home.file(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(beside, QStringList{QStringLiteral("tarnwick.abs")});
    SqlDatabase db;
    ASSERT_TRUE(db.open(home.database(), ServerHome::kPassword));
    SqlStatement mode(db, QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(mode.next());
    EXPECT_EQ(mode.value(0).toString(), QStringLiteral("delete"));
}

TEST_F(ServerPutChecks, KeyIsDerivedOnceAndAgainOnlyForAReplacedFile) {
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(client().call(QStringLiteral("EchoString"), "x").status, 200);
    }
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        RawConnection wrong(port, from);
        ASSERT_TRUE(wrong.send("POST /TServerMethodsTarnwick/EchoString HTTP/1.1\r\nHost: x\r\nAuthorization: " +
                               basicAuthorization(ServerHome::kUser, QStringLiteral("wrong")) + "\r\n\r\n"));
        EXPECT_EQ(wrong.readAnswer(10000), 401);
    }
    QString result;
    DataPacket t;
    DataPacket l;
    ASSERT_TRUE(client().getTunnels(result, t, l));
    const QString derived = QStringLiteral("Database key derived");
    EXPECT_EQ(readText(home.fileLog()).count(derived), 1);

    const QString file = clients.file(QStringLiteral("new.abs"));
    ServerHome::createDatabase(file, ServerHome::kUser, ServerHome::kPass, {{0, QStringLiteral("n")}});
    ASSERT_EQ(client().call(QStringLiteral("PutDatabase"), fileBytes(file)).text(), QString());
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(client().call(QStringLiteral("EchoString"), "y").status, 200);
    }
    ASSERT_TRUE(client().getTunnels(result, t, l));
    EXPECT_EQ(readText(home.fileLog()).count(derived), 2);
}

TEST(ServerLeftovers, StaleIncomingFilesAndAZeroedJournalAreClearedAtStart) {
    ServerHome home;
    ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass, {{0, QStringLiteral("a")}});
    const QByteArray before = fileBytes(home.database());
    for (const QString& name : {QStringLiteral("data/.incoming-AbC123"), QStringLiteral("data/.incoming-AbC123-wal"),
                                QStringLiteral("data/tarnwick.abs-journal")}) {
        QFile f(home.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\0'));
    }
    QDir().mkpath(home.file(QStringLiteral("data/tarnwick")));
    QFile pending(home.file(QStringLiteral("data/tarnwick/.pending-tarnwick_1.abs")));
    ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    pending.close();

    const int port = freePort();
    home.writeStandardIni(port);
    ServerProcess server(home);
    ASSERT_TRUE(server.start());
    ServerClient client(port, ServerHome::kUser, ServerHome::kPass);
    const ServerClient::Answer a = client.call(QStringLiteral("GetDatabase"));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, before);
    EXPECT_EQ(QDir(home.file(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("tarnwick.abs")});
    EXPECT_EQ(QDir(home.file(QStringLiteral("data/tarnwick"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
