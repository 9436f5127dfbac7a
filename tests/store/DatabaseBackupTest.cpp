#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Clock.h"
#include "DatabaseBackup.h"
#include "FileDateStamp.h"
#include "PrivateFiles.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoreFixture.h"
#include "TempFolder.h"

namespace {

using Outcome = DatabaseBackup::RestoreOutcome;

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The tunnel names of a closed file opened with a password (empty when it does not open).
QStringList namesIn(const QString& file, const QString& password) {
    SqlDatabase db;
    if (!db.open(file, password, SqlDatabase::OpenMode::ReadOnly)) {
        return {QStringLiteral("<does not open>")};
    }
    QStringList names;
    SqlStatement q(db, QStringLiteral("select TunnelName from tarnwick order by ID"));
    while (q.next()) {
        names << q.value(0).toString();
    }
    return names;
}

class DatabaseBackupTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    QString live() { return f.data().databaseFileName(); }
    QString password() { return f.data().password(); }
    // A backup of the current state in the backups folder.
    QString backup() {
        QString written;
        const Result r = DatabaseBackup::backup(f.data(), backups.path(), &written);
        EXPECT_TRUE(r) << r.error().toStdString();
        clock.set(clock.now().addSecs(2));
        return written;
    }

    FixedClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 26, 52))};
    StoreFixture f;
    TempFolder backups;
};

// Two backups within one two-second step share the name; the second replaces the first. The copy is
// private and opens with the database password; the live connection is open again afterwards.
TEST_F(DatabaseBackupTest, BackupNamesByStampAndOverwritesWithinOneStamp) {
    f.addTunnel(QStringLiteral("first"), 1001);
    QString first;
    ASSERT_TRUE(DatabaseBackup::backup(f.data(), backups.path(), &first));
    EXPECT_EQ(QFileInfo(first).fileName(),
              QStringLiteral("tarnwick_%1_BACKUP.abs").arg(FileDateStamp::text(clock.now())));
    EXPECT_EQ(PrivateFiles::modeText(first), QStringLiteral("0600"));
    EXPECT_TRUE(f.data().ABSDatabase1().isOpen());

    f.addTunnel(QStringLiteral("second"), 1002);
    clock.set(clock.now().addSecs(1));  // same two-second step
    QString again;
    ASSERT_TRUE(DatabaseBackup::backup(f.data(), backups.path(), &again));
    EXPECT_EQ(again, first);
    EXPECT_EQ(namesIn(first, password()), QStringList({"first", "second"}));
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files).size(), 1);

    clock.set(clock.now().addSecs(1));
    QString next;
    ASSERT_TRUE(DatabaseBackup::backup(f.data(), backups.path(), &next));
    EXPECT_NE(next, first);
}

// A good backup replaces the live file; the replaced file is kept as a safety copy.
TEST_F(DatabaseBackupTest, RestoreReplacesTheLiveFileAndKeepsASafetyCopy) {
    f.addTunnel(QStringLiteral("kept"), 1001);
    const QString file = backup();
    f.addTunnel(QStringLiteral("later"), 1002);

    const Outcome out = DatabaseBackup::restore(f.data(), file);
    ASSERT_EQ(out.kind, Outcome::Kind::Done) << out.error.toStdString();
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 1);
    EXPECT_TRUE(f.data().ABSDatabase1().isOpen());
    EXPECT_EQ(namesIn(out.safetyCopy, password()), QStringList({"kept", "later"}));
    EXPECT_EQ(PrivateFiles::modeText(live()), QStringLiteral("0600"));
}

// A backup made under another database password asks for that password; with it the restored copy is
// re-keyed to the current password.
TEST_F(DatabaseBackupTest, BackupWithItsOwnPasswordIsRekeyed) {
    TempFolder otherHome;
    TDMData other(otherHome.path(), QStringLiteral("an older password"));
    ASSERT_TRUE(other.CreateDataBase(true));
    ASSERT_TRUE(other.ReopenDatabase());
    ASSERT_TRUE(other.ABSDatabase1().exec(QStringLiteral(
        "insert into tarnwick (TunnelName, LocalPort, SSHHost, SSHPort, RemoteHost, RemotePort) values ('old', 1, 'h', "
        "22, 'r', 80)")));
    QString file;
    ASSERT_TRUE(DatabaseBackup::backup(other, backups.path(), &file));
    other.closeDatabase();

    Outcome out = DatabaseBackup::restore(f.data(), file);
    ASSERT_EQ(out.kind, Outcome::Kind::NeedsPassword);
    out = DatabaseBackup::restore(f.data(), file, QStringLiteral("an older password"));
    ASSERT_EQ(out.kind, Outcome::Kind::Done) << out.error.toStdString();
    EXPECT_EQ(namesIn(live(), password()), QStringList{"old"});
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 1);
}

// Files that must not become the live database: each is refused and the live file stays byte for byte.
TEST_F(DatabaseBackupTest, ForeignDamagedOrWrongPasswordFilesLeaveTheLiveFileAlone) {
    f.addTunnel(QStringLiteral("live"), 1001);
    const QString good = backup();

    const QString foreign = backups.file("foreign_BACKUP.abs");
    {
        SqlDatabase db;
        ASSERT_TRUE(db.open(foreign, password()));
        ASSERT_TRUE(db.exec(QStringLiteral("create table tarnwick (ID integer); create table notes (t text)")));
    }
    const QString damaged = backups.file("damaged_BACKUP.abs");
    QByteArray bytes = bytesOf(good);
    ASSERT_GT(bytes.size(), 8192);
    for (int i = 5000; i < 6000; ++i) {
        bytes[i] = char(bytes[i] ^ 0x5a);
    }
    writeBytes(damaged, bytes);
    const QString garbage = backups.file("garbage_BACKUP.abs");
    writeBytes(garbage, QByteArray(16384, 'x'));
    const QString otherKey = backups.file("other_BACKUP.abs");
    {
        TempFolder home;
        TDMData other(home.path(), QStringLiteral("someone else's"));
        ASSERT_TRUE(other.CreateDataBase(true));
        ASSERT_TRUE(QFile::copy(other.databaseFileName(), otherKey));
    }

    struct Case {
        const char* what;
        QString file;
        QString password;
        Outcome::Kind kind;
    };
    const Case cases[] = {
        {"foreign tables", foreign, QString(), Outcome::Kind::Refused},
        {"damaged pages", damaged, QString(), Outcome::Kind::Refused},
        {"not a database", garbage, QString(), Outcome::Kind::NeedsPassword},
        {"not a database, password given", garbage, QStringLiteral("x"), Outcome::Kind::Refused},
        {"other password", otherKey, QString(), Outcome::Kind::NeedsPassword},
        {"other password, wrong one given", otherKey, QStringLiteral("guess"), Outcome::Kind::Refused},
        {"the live file itself", live(), QString(), Outcome::Kind::Refused},
    };
    const QByteArray before = bytesOf(live());
    for (const Case& c : cases) {
        const Outcome out = DatabaseBackup::restore(f.data(), c.file, c.password);
        EXPECT_EQ(out.kind, c.kind) << c.what << ": " << out.error.toStdString();
        EXPECT_FALSE(out.error.isEmpty()) << c.what;
        EXPECT_EQ(bytesOf(live()), before) << c.what;
        EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 1) << c.what;
    }
    // Nothing was left beside the live file.
    EXPECT_EQ(QDir(f.data().MYAPPPATH()).entryList({QStringLiteral("*.restore-*")}, QDir::Files), QStringList());
}

}  // namespace
