#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <functional>

#include "PortScanHistory.h"
#include "PortScanSettings.h"
#include "SqlDatabase.h"
#include "TempFolder.h"

namespace {

QByteArray readAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& name, const QByteArray& content) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

bool isPrivate(const QString& name) {
    return QFileInfo(name).permissions() == (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser);
}

}  // namespace

// All four keys written as the INI manner has them, read back; the other lines of the file stay.
TEST(PortScanSettings, WrittenAndReadBack) {
    TempFolder dir;
    const QString ini = PortScanSettings::iniFileName(dir.path());
    EXPECT_TRUE(ini.endsWith(QStringLiteral("/PortScan.Ini")));
    const PortScanSettings defaults = PortScanSettings::ReadIni(ini);
    EXPECT_FALSE(defaults.ShowOnlyOpenPorts);
    EXPECT_TRUE(defaults.SaveHostHistory);
    EXPECT_EQ(defaults.ConnectTimeout, 100);
    EXPECT_EQ(defaults.ParallelProbes, 1);

    writeAll(ini, "; mine\n[SETTINGS]\nOTHER=kept\n");
    PortScanSettings s;
    s.ShowOnlyOpenPorts = true;
    s.SaveHostHistory = false;
    s.ConnectTimeout = 120000;
    s.ParallelProbes = 256;
    ASSERT_TRUE(s.WriteIni(ini));
    EXPECT_EQ(readAll(ini), QByteArray("; mine\n[SETTINGS]\nOTHER=kept\nSHOWONLYOPENPORTS=1\nSAVEHOSTHISTORY=0\n"
                                       "CONNECTTIMEOUT=120000\nPARALLELPROBES=256\n"));
    EXPECT_TRUE(isPrivate(ini));
    const PortScanSettings back = PortScanSettings::ReadIni(ini);
    EXPECT_TRUE(back.ShowOnlyOpenPorts);
    EXPECT_FALSE(back.SaveHostHistory);
    EXPECT_EQ(back.ConnectTimeout, 120000);
    EXPECT_EQ(back.ParallelProbes, 256);

    // A file of the scanner without the fourth key probes one port at a time; values out of range or
    // unreadable count as missing.
    writeAll(ini, "[Settings]\nShowOnlyOpenPorts=0\nSAVEHOSTHISTORY=1\nCONNECTTIMEOUT=0\n");
    EXPECT_EQ(PortScanSettings::ReadIni(ini).ParallelProbes, 1);
    EXPECT_EQ(PortScanSettings::ReadIni(ini).ConnectTimeout, 100);
    writeAll(ini, "[SETTINGS]\nCONNECTTIMEOUT=fast\nPARALLELPROBES=257\nSAVEHOSTHISTORY=no\n");
    EXPECT_EQ(PortScanSettings::ReadIni(ini).ConnectTimeout, 100);
    EXPECT_EQ(PortScanSettings::ReadIni(ini).ParallelProbes, 1);
    EXPECT_TRUE(PortScanSettings::ReadIni(ini).SaveHostHistory);
}

TEST(PortScanSettings, TimeoutField) {
    const std::pair<const char*, int> cases[] = {{"1", 1},     {"120000", 120000}, {"100", 100}, {"0", -1},
                                                 {"120001", -1}, {"abc", -1},       {"", -1},     {"12a", -1},
                                                 {"-5", -1},    {" 5", -1},         {"0000001", -1}};
    for (const auto& [text, expected] : cases) {
        int value = -1;
        EXPECT_EQ(PortScanSettings::readTimeout(QString::fromUtf8(text), value), expected > 0) << text;
        EXPECT_EQ(value, expected) << text;
    }
    EXPECT_EQ(PortScanSettings::timeoutError(), QStringLiteral("Port scanning timeout is from 1 to 120000!"));
}

// A plain SQLite file, private, with the one table and index; a repeated scan keeps one row.
TEST(PortScanHistory, RowsAreUniqueAndOrderedByHost) {
    TempFolder dir;
    PortScanHistory history(dir.path());
    ASSERT_TRUE(history.CreateDatabase());
    EXPECT_TRUE(readAll(history.fileName()).startsWith(QByteArray("SQLite format 3\0", 16)));
    EXPECT_TRUE(isPrivate(history.fileName()));

    const PortScanHistoryRow b{QStringLiteral("b.lan"), 1, 1024, false, false, QString()};
    const PortScanHistoryRow a{QStringLiteral("a.lan"), 1, 1, true, false, QString()};
    const PortScanHistoryRow list{QStringLiteral("b.lan"), 1, 1, false, true, QStringLiteral("22,80")};
    for (const PortScanHistoryRow& r : {b, a, b, list, a, b}) {
        const Result inserted = history.InsertHistory(r);
        ASSERT_TRUE(inserted) << inserted.error().toStdString();
    }
    QList<PortScanHistoryRow> rows;
    ASSERT_TRUE(history.rows(rows));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], a);
    EXPECT_EQ(rows[1].HOST, QStringLiteral("b.lan"));

    ASSERT_TRUE(history.deleteRow(list));
    ASSERT_TRUE(history.rows(rows));
    EXPECT_EQ(rows, (QList<PortScanHistoryRow>{a, b}));
    ASSERT_TRUE(history.clear());
    ASSERT_TRUE(history.rows(rows));
    EXPECT_TRUE(rows.isEmpty());

    // Another program reads it as SQLite without a key: the exact table and index.
    SqlDatabase db;
    ASSERT_TRUE(db.openPlain(history.fileName(), SqlDatabase::OpenMode::ReadOnly));
    EXPECT_EQ(db.tableNames(), QStringList{QStringLiteral("portscanhistory")});
}

// A file of that name that is not the history is refused with a clear error and never changed.
TEST(PortScanHistory, ForeignFileRefusedAndUntouched) {
    const auto other = [](const QString& name) {
        SqlDatabase db;
        ASSERT_TRUE(db.openPlain(name));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine')")));
    };
    const auto sameNameOtherColumns = [](const QString& name) {
        SqlDatabase db;
        ASSERT_TRUE(db.openPlain(name));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE portscanhistory (HOST TEXT, NOTE TEXT)")));
    };
    const auto encrypted = [](const QString& name) {
        SqlDatabase db;
        ASSERT_TRUE(db.open(name, QStringLiteral("a key")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE portscanhistory (HOST TEXT)")));
    };
    const auto text = [](const QString& name) { writeAll(name, QByteArray("my notes, not a database\n").repeated(200)); };
    const std::pair<const char*, std::function<void(const QString&)>> cases[] = {
        {"text file", text}, {"other tables", other}, {"other columns", sameNameOtherColumns}, {"encrypted", encrypted}};
    for (const auto& [what, make] : cases) {
        TempFolder dir;
        PortScanHistory history(dir.path());
        make(history.fileName());
        const QByteArray before = readAll(history.fileName());
        const QDateTime modified = QFileInfo(history.fileName()).lastModified();

        const Result created = history.CreateDatabase();
        EXPECT_FALSE(created.ok()) << what;
        EXPECT_TRUE(created.error().contains(history.fileName())) << what;
        EXPECT_TRUE(created.error().contains(QStringLiteral("left unchanged"))) << what << created.error().toStdString();
        EXPECT_FALSE(history.InsertHistory({QStringLiteral("h"), 1, 1, false, false, QString()}).ok()) << what;
        EXPECT_FALSE(history.clear().ok()) << what;
        EXPECT_EQ(readAll(history.fileName()), before) << what;
        EXPECT_EQ(QFileInfo(history.fileName()).lastModified(), modified) << what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("portscan.db3")}) << what;
    }
}
