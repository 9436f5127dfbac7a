#include <gtest/gtest.h>

#include <QFile>

#include "Autostart.h"
#include "TempFolder.h"

TEST(Autostart, WritesAndRemovesTheEntry) {
    TempFolder dir;
    Autostart entry(QStringLiteral("tarnwick"), dir.path() + QStringLiteral("autostart"));
    EXPECT_FALSE(entry.isEnabled());
    ASSERT_TRUE(entry.enable(QStringLiteral("Tarnwick"), QStringLiteral("/opt/my tools/tarnwick")));
    ASSERT_TRUE(entry.isEnabled());
    QFile f(entry.fileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(content.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(content.contains(QStringLiteral("\nExec=\"/opt/my tools/tarnwick\"\n"))) << content.toStdString();
    f.close();
    ASSERT_TRUE(entry.disable());
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_TRUE(entry.disable()) << "removing a missing entry is fine";
}

TEST(Autostart, QuotesThePathForTheExecLine) {
    EXPECT_EQ(Autostart::quoteExec(QStringLiteral("/a/b")), QStringLiteral("\"/a/b\""));
    EXPECT_EQ(Autostart::quoteExec(QStringLiteral("/a/$x`y\"z\\w 100%")),
              QStringLiteral("\"/a/\\$x\\`y\\\"z\\\\w 100%%\""));
}

TEST(Autostart, FailsWhenTheFolderIsNotWritable) {
    TempFolder dir;
    ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.ok()) {
        GTEST_SKIP() << "cannot make a folder read-only here";
    }
    Autostart entry(QStringLiteral("tarnwick"), dir.path() + QStringLiteral("autostart"));
    EXPECT_FALSE(entry.enable(QStringLiteral("Tarnwick"), QStringLiteral("/usr/bin/tarnwick")));
    EXPECT_FALSE(entry.isEnabled());
}
