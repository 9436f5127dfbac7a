#include <gtest/gtest.h>

#include <QFile>

#include "IniFile.h"
#include "TempFolder.h"

// Reading as the server reads its file: names without case, comments and keys outside a section ignored,
// the value being everything after the first "=", the first section and key of a name winning.
TEST(IniFile, ReadsValuesTheWayTheServerDoes) {
    IniFile ini;
    ini.parse(QStringLiteral("\xFEFF"
                             "ORPHAN=1\r\n; DSPORT=9\r\n[server]\r\n  dsport = 21200\r\n#PASSWORD=x\r\n"
                             "PASSWORD=a=b;c \r\nEMPTY=\r\n[SERVER]\r\nBINDADDRESS=0.0.0.0\r\n[Other]\r\n"));
    EXPECT_TRUE(ini.hasSection(QStringLiteral("SERVER")));
    EXPECT_TRUE(ini.hasSection(QStringLiteral("OTHER")));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("DATABASEPATH")));
    EXPECT_EQ(ini.value(QStringLiteral("SERVER"), QStringLiteral("DSPORT")), QStringLiteral(" 21200"));
    EXPECT_EQ(ini.value(QStringLiteral("SERVER"), QStringLiteral("PASSWORD")), QStringLiteral("a=b;c "));
    EXPECT_TRUE(ini.hasValue(QStringLiteral("SERVER"), QStringLiteral("EMPTY")));
    EXPECT_EQ(ini.value(QStringLiteral("SERVER"), QStringLiteral("EMPTY"), QStringLiteral("x")), QString());
    // The second [SERVER] section is not read; comments and keys before the first section are no keys.
    EXPECT_FALSE(ini.hasValue(QStringLiteral("SERVER"), QStringLiteral("BINDADDRESS")));
    EXPECT_EQ(ini.value(QStringLiteral("SERVER"), QStringLiteral("BINDADDRESS"), QStringLiteral("127.0.0.1")),
              QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(ini.hasValue(QStringLiteral("SERVER"), QStringLiteral("#PASSWORD")));
    EXPECT_FALSE(ini.hasValue(QStringLiteral("OTHER"), QStringLiteral("ORPHAN")));
    // The byte order mark and the line ends are kept when the file is written back.
    EXPECT_TRUE(ini.content().startsWith("\xEF\xBB\xBF" "ORPHAN=1\r\n"));
}

TEST(IniFile, MissingFileReadsEmptyAndSaveWritesIt) {
    TempFolder dir;
    const QString name = dir.file(QStringLiteral("a.ini"));
    IniFile ini;
    ASSERT_TRUE(ini.load(name));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("SETTINGS")));
    ASSERT_TRUE(ini.setValue(QStringLiteral("SETTINGS"), QStringLiteral("KEY"), QStringLiteral("1")));
    ASSERT_TRUE(ini.save(name));

    IniFile again;
    ASSERT_TRUE(again.load(name));
    EXPECT_EQ(again.value(QStringLiteral("settings"), QStringLiteral("key")), QStringLiteral("1"));
    EXPECT_EQ(again.content(), QByteArray("[SETTINGS]\nKEY=1\n"));
}
