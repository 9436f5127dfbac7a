#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

#include "Schema.h"
#include "SqlStatement.h"
#include "StoreSql.h"
#include "TDMData.h"
#include "TempFolder.h"

namespace {

const QString kPassword = QStringLiteral("Harbonix2461");

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Result insertTunnel(SqlDatabase& db, const QString& name, const QVariant& localPort = 2222, const QVariant& enable = 1,
                    const QString& remark = QString()) {
    SqlStatement ins(db, StoreSql::Ins_tarnwick);
    const QList<std::pair<QString, QVariant>> values = {{"TunnelName", name},
                                                        {"LocalPort", localPort},
                                                        {"SSHHost", "127.0.0.1"},
                                                        {"RemoteMAC", QVariant()},
                                                        {"SSHPort", 22},
                                                        {"SSHUser", "user"},
                                                        {"SSHPassword", "secret"},
                                                        {"RemoteHost", "10.0.0.5"},
                                                        {"RemotePort", 3389},
                                                        {"Enable", enable},
                                                        {"Remark", remark.isNull() ? QVariant() : QVariant(remark)}};
    for (const auto& [param, value] : values) {
        Result r = ins.bind(param, value);
        if (!r) {
            return r;
        }
    }
    return ins.exec();
}

int count(SqlDatabase& db, const QString& table) {
    SqlStatement q(db, QStringLiteral("select count(*) from ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

class TDMDataTest : public ::testing::Test {
protected:
    QString dbFile() const { return m_home.file(QStringLiteral("tarnwick.abs")); }

    TempFolder m_home;
};

}  // namespace

TEST_F(TDMDataTest, CreatesAnEncryptedFileWithAllTables) {
    TDMData data(m_home.path(), kPassword);
    EXPECT_EQ(data.MYAPPPATH(), m_home.path());
    ASSERT_TRUE(data.CreateDataBase(true));
    EXPECT_FALSE(data.ABSDatabase1().isOpen()) << "CreateDataBase leaves the connection closed";
    ASSERT_TRUE(data.ReopenDatabase());
    for (const QString& table : Schema::tableNames()) {
        EXPECT_TRUE(data.ABSDatabase1().hasTable(table)) << table.toStdString();
        EXPECT_EQ(count(data.ABSDatabase1(), table), 0);
    }
    EXPECT_TRUE(Schema::checkIsOurs(data.ABSDatabase1()));
    data.closeDatabase();

    // Plain SQLite cannot read it; SQLCipher with the password sees the six tables.
    QByteArray out;
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        EXPECT_NE(runProgram(QStringLiteral("sqlite3"), {dbFile(), QStringLiteral(".tables")}, {}, &out), 0)
            << out.constData();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty()) {
        GTEST_SKIP() << "sqlcipher command not installed";
    }
    ASSERT_EQ(runProgram(QStringLiteral("sqlcipher"), {dbFile()},
                         "PRAGMA key = 'Harbonix2461';\n.tables\nselect * from tarnwick;\n", &out),
              0)
        << out.constData();
    for (const QString& table : Schema::tableNames()) {
        EXPECT_TRUE(QString::fromUtf8(out).contains(table)) << out.constData();
    }
}

TEST_F(TDMDataTest, EnforcesKeysRangesAndCaseInsensitiveNames) {
    TDMData data(m_home.path(), kPassword);
    ASSERT_TRUE(data.CreateDataBase(true));
    ASSERT_TRUE(data.ReopenDatabase());
    SqlDatabase& db = data.ABSDatabase1();

    ASSERT_TRUE(insertTunnel(db, QStringLiteral("Мост"), 65535));
    EXPECT_FALSE(insertTunnel(db, QStringLiteral("МОСТ"))) << "Cyrillic names differ only in case";
    ASSERT_TRUE(insertTunnel(db, QStringLiteral("Office")));
    EXPECT_FALSE(insertTunnel(db, QStringLiteral("OFFICE")));
    EXPECT_FALSE(insertTunnel(db, QStringLiteral("p0"), 0));
    EXPECT_FALSE(insertTunnel(db, QStringLiteral("p65536"), 65536));
    EXPECT_FALSE(insertTunnel(db, QStringLiteral("pText"), QStringLiteral("22a")));
    EXPECT_FALSE(insertTunnel(db, QStringLiteral("e2"), 22, 2));
    EXPECT_FALSE(insertTunnel(db, QString(255, QLatin1Char('n'))));
    EXPECT_TRUE(insertTunnel(db, QString(254, QLatin1Char('n'))));
    EXPECT_TRUE(insertTunnel(db, QStringLiteral("long remark"), 22, 0, QString(1024, QLatin1Char('r'))));
    EXPECT_FALSE(insertTunnel(db, QStringLiteral("longer remark"), 22, 0, QString(1025, QLatin1Char('r'))));
    const Result nullName = insertTunnel(db, QString());
    EXPECT_TRUE(nullName.error().contains(QStringLiteral("NOT NULL"))) << nullName.error().toStdString();

    // The tunnel name lookup finds a name in any letter case.
    SqlStatement byName(db, StoreSql::sel_TunnelName_tarnwick);
    ASSERT_TRUE(byName.bind(QStringLiteral("TunnelName"), QStringLiteral("мост")));
    EXPECT_TRUE(byName.next());

    // Bookmark paths compare case-insensitively; a default port is 22 unless stored empty.
    ASSERT_TRUE(db.exec(QStringLiteral("insert into bookmarks (BOOK, PATH) values ('b', '/Път/Data')")));
    EXPECT_FALSE(db.exec(QStringLiteral("insert into bookmarks (BOOK, PATH) values ('b', '/пЪТ/DATA')")));
    ASSERT_TRUE(db.exec(QStringLiteral("insert into servconfig (HOST, PORT) values ('h', NULL)")));
    ASSERT_TRUE(db.exec(QStringLiteral("insert into servconfig (HOST) values ('h2')")));
    SqlRows rows;
    SqlStatement conf(db, QStringLiteral("select PORT from servconfig order by HOST"));
    ASSERT_TRUE(conf.fetchAll(rows));
    EXPECT_TRUE(rows.value(0, QStringLiteral("PORT")).isNull());
    EXPECT_EQ(rows.value(1, QStringLiteral("PORT")).toInt(), 22);
}

TEST_F(TDMDataTest, UpgradesOlderFilesKeepingEveryRow) {
    {
        // An older file: no RemoteMAC, remarks of at most 254 characters, SFTP logins without remarks.
        SqlDatabase old;
        ASSERT_TRUE(old.open(dbFile(), kPassword));
        ASSERT_TRUE(old.exec(QStringLiteral(
            "CREATE TABLE tarnwick (ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "TunnelName VARCHAR(254) NOT NULL COLLATE UNOCASE, LocalPort INTEGER NOT NULL, "
            "SSHHost VARCHAR(1024) NOT NULL, SSHPort INTEGER NOT NULL, SSHUser VARCHAR(254), "
            "SSHPassword VARCHAR(254), RemoteHost VARCHAR(1024) NOT NULL, RemotePort INTEGER NOT NULL, "
            "Enable INTEGER DEFAULT 1, Remark VARCHAR(254) CHECK(length(Remark) <= 254));"
            "CREATE UNIQUE INDEX Ind_TunnelName ON tarnwick (TunnelName COLLATE UNOCASE);"
            "INSERT INTO tarnwick VALUES (7, 'web', 8080, 'gw', 22, 'u', 'p', 'srv', 80, 1, 'old remark');"
            "INSERT INTO tarnwick VALUES (9, 'db', 5432, 'gw', 22, NULL, NULL, 'srv', 5432, 0, NULL);"
            "CREATE TABLE sftp (HOST CHAR(1024) NOT NULL, PORT INTEGER NOT NULL DEFAULT 22, "
            "USERNAME CHAR(254) NOT NULL, PASS CHAR(254), PRIMARY KEY (HOST, PORT, USERNAME));"
            "INSERT INTO sftp VALUES ('files', 22, 'me', 'pw');")));
    }
    TDMData data(m_home.path(), kPassword);
    for (int run = 0; run < 2; ++run) {  // the second run finds everything current and changes nothing
        ASSERT_TRUE(data.CreateDataBase(true)) << "run " << run;
        ASSERT_TRUE(data.ReopenDatabase());
        SqlDatabase& db = data.ABSDatabase1();
        const QList<SqlDatabase::Column> columns = db.columns(QStringLiteral("tarnwick"));
        ASSERT_EQ(columns.size(), 12);
        EXPECT_EQ(columns.last().name, QStringLiteral("RemoteMAC"));
        EXPECT_EQ(columns[10].declaredType, QStringLiteral("VARCHAR(1024)"));

        SqlRows rows;
        SqlStatement all(db, StoreSql::selall_tarnwick);
        ASSERT_TRUE(all.fetchAll(rows));
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows.value(0, QStringLiteral("ID")).toInt(), 9);
        EXPECT_EQ(rows.value(1, QStringLiteral("ID")).toInt(), 7);
        EXPECT_EQ(rows.value(1, QStringLiteral("Remark")).toString(), QStringLiteral("old remark"));
        EXPECT_TRUE(rows.value(0, QStringLiteral("SSHUser")).isNull());

        EXPECT_TRUE(db.columns(QStringLiteral("sftp")).last().name == QStringLiteral("Remark"));
        EXPECT_EQ(count(db, QStringLiteral("sftp")), 1);
        data.closeDatabase();
    }
    ASSERT_TRUE(data.ReopenDatabase());
    SqlDatabase& db = data.ABSDatabase1();
    EXPECT_TRUE(insertTunnel(db, QStringLiteral("wide"), 22, 1, QString(1024, QLatin1Char('w'))));
    EXPECT_FALSE(insertTunnel(db, QStringLiteral("WEB"))) << "the name index survives the rebuild";
    EXPECT_GT(db.lastInsertId(), 9) << "IDs are not reused after the rebuild";
    EXPECT_TRUE(Schema::checkIsOurs(db));
}

TEST_F(TDMDataTest, FailuresGiveATextAndDestroyNothing) {
    TDMData good(m_home.path(), kPassword);
    ASSERT_TRUE(good.CreateDataBase(true));
    ASSERT_TRUE(good.ReopenDatabase());
    ASSERT_TRUE(insertTunnel(good.ABSDatabase1(), QStringLiteral("keep me")));
    good.closeDatabase();
    const QByteArray original = fileBytes(dbFile());

    // Wrong password.
    TDMData wrong(m_home.path(), QStringLiteral("guess"));
    Result r = wrong.CreateDataBase(true);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error().contains(QStringLiteral("wrong database password"))) << r.error().toStdString();
    EXPECT_FALSE(wrong.ReopenDatabase());
    // Prepared and kept open in one step: the same text, and no connection left behind.
    const Result kept = wrong.createAndOpenDatabase(true);
    EXPECT_FALSE(kept);
    EXPECT_EQ(kept.error(), r.error());
    EXPECT_FALSE(wrong.ABSDatabase1().isOpen());
    EXPECT_EQ(fileBytes(dbFile()), original);

    // A damaged file: the first page overwritten.
    QByteArray damaged = original;
    for (int i = 0; i < 512; ++i) {
        damaged[i] = char(i * 7);
    }
    QFile f(dbFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();
    r = good.CreateDataBase(true);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error().isEmpty());
    EXPECT_EQ(fileBytes(dbFile()), damaged);

    // A file that is no database at all.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some notes\n");
    f.close();
    EXPECT_FALSE(good.CreateDataBase(true));
    EXPECT_EQ(fileBytes(dbFile()), QByteArray("just some notes\n"));
}

TEST_F(TDMDataTest, ReadOnlyFolderFailsWithAText) {
    ReadOnlyFolder readOnly(m_home.path());
    if (!readOnly.ok()) {
        GTEST_SKIP() << "cannot make a folder read-only here";
    }
    TDMData data(m_home.path(), kPassword);
    Result r = data.CreateDataBase(true);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error().contains(dbFile())) << r.error().toStdString();
    EXPECT_FALSE(QFile::exists(dbFile()));
}

TEST_F(TDMDataTest, RecognisesOnlyOurOwnFiles) {
    TDMData data(m_home.path(), kPassword);
    ASSERT_TRUE(data.CreateDataBase(true));
    EXPECT_TRUE(Schema::checkFileIsOurs(dbFile(), kPassword));
    EXPECT_FALSE(Schema::checkFileIsOurs(dbFile(), QStringLiteral("other")));

    const struct {
        const char* name;
        const char* sql;
    } foreign[] = {
        {"extra table", "CREATE TABLE extra (x)"},
        {"view", "CREATE VIEW v AS SELECT * FROM tarnwick"},
        {"trigger", "CREATE TRIGGER tr AFTER INSERT ON tarnwick BEGIN DELETE FROM TLogins; END"},
        {"foreign index", "CREATE INDEX idx_extra ON tarnwick (SSHHost)"},
    };
    for (const auto& c : foreign) {
        const QString file = m_home.file(QString::fromUtf8(c.name) + QStringLiteral(".abs"));
        ASSERT_TRUE(QFile::copy(dbFile(), file));
        {
            SqlDatabase db;
            ASSERT_TRUE(db.open(file, kPassword));
            ASSERT_TRUE(db.exec(QString::fromUtf8(c.sql))) << c.name;
        }
        EXPECT_FALSE(Schema::checkFileIsOurs(file, kPassword)) << c.name;
    }
    SqlDatabase empty;
    ASSERT_TRUE(empty.open(m_home.file(QStringLiteral("empty.abs")), kPassword));
    ASSERT_TRUE(empty.exec(QStringLiteral("CREATE TABLE servconfig (HOST)")));
    EXPECT_FALSE(Schema::checkIsOurs(empty)) << "a file without tunnels is not ours";
}
