#include <gtest/gtest.h>

#include <unistd.h>
#include <QFile>

#include "ServerConfPaths.h"
#include "ServerIni.h"
#include "ServerIniFields.h"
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

}  // namespace

TEST(ServerIni, SetValueChangesOnlyItsLine) {
    ServerIni ini;
    ini.parse(
        "; the server's settings\r\n[DatabasePath]\r\npath=/old/tarnwick.abs\r\nPASSWORD=secret\r\n\r\n"
        "[SERVER]\r\nBINDADDRESS=127.0.0.1\r\n\r\n[OTHER]\r\nDSPORT=1\r\n");
    ASSERT_TRUE(ini.setValue(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH"), QStringLiteral("/new/db.abs")));
    ASSERT_TRUE(ini.setValue(QStringLiteral("SERVER"), QStringLiteral("DSPORT"), QStringLiteral("21201")));
    EXPECT_EQ(ini.content(),
              QByteArray("; the server's settings\r\n[DatabasePath]\r\npath=/new/db.abs\r\nPASSWORD=secret\r\n\r\n"
                         "[SERVER]\r\nBINDADDRESS=127.0.0.1\r\nDSPORT=21201\r\n\r\n[OTHER]\r\nDSPORT=1\r\n"));
    EXPECT_EQ(ini.value(QStringLiteral("server"), QStringLiteral("dsport")), QStringLiteral("21201"));
    EXPECT_EQ(ini.value(QStringLiteral("OTHER"), QStringLiteral("DSPORT")), QStringLiteral("1"));
}

TEST(ServerIni, AddsSectionsToAnEmptyFileAndRefusesLineBreaks) {
    ServerIni ini;
    ini.parse(QByteArray());
    ASSERT_TRUE(ini.setValue(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH"), QStringLiteral("/db.abs")));
    ASSERT_TRUE(ini.setValue(QStringLiteral("SERVER"), QStringLiteral("DSPORT"), QStringLiteral("21200")));
    EXPECT_EQ(ini.content(), QByteArray("[DATABASEPATH]\nPATH=/db.abs\n\n[SERVER]\nDSPORT=21200\n"));

    const Result refused =
        ini.setValue(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH"), QStringLiteral("/x\n[SERVER]\nDSPORT=1"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(ini.value(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH")), QStringLiteral("/db.abs"));
}

TEST(ServerIniFields, MissingFileAndBadValuesGiveDefaults) {
    TempFolder dir;
    ServerIniFields fields;
    ASSERT_TRUE(ServerIniFields::read(dir.file(QStringLiteral("none.ini")), fields));
    EXPECT_EQ(fields.databasePath, ServerConfPaths::defaultDatabasePath());
    EXPECT_EQ(fields.port, 21200);

    writeAll(dir.file(QStringLiteral("a.ini")), "[SERVER]\nDSPORT=abc\n[DATABASEPATH]\nPATH=/srv/t.abs\n");
    ASSERT_TRUE(ServerIniFields::read(dir.file(QStringLiteral("a.ini")), fields));
    EXPECT_EQ(fields.databasePath, QStringLiteral("/srv/t.abs"));
    EXPECT_EQ(fields.port, 21200);
}

TEST(ServerIniFields, UnreadableFileIsNotOverwritten) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    TempFolder dir;
    const QString name = dir.file(QStringLiteral("TarnwickServer.ini"));
    writeAll(name, "[SERVER]\nDSPORT=1\nOTHER=kept\n");
    QFile::setPermissions(name, QFileDevice::WriteOwner);
    ServerIniFields fields{QStringLiteral("/db.abs"), 2};
    EXPECT_FALSE(fields.write(name).ok());
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(name), QByteArray("[SERVER]\nDSPORT=1\nOTHER=kept\n"));
}
