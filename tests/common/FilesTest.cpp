#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "AppPaths.h"
#include "AtomicFile.h"
#include "TempFolder.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(AppPaths, FollowsTheDataFolderRule) {
    TempFolder home;
    TempFolder exe;
    // The environment variable wins, and the folder is created.
    const QString named = home.file(QStringLiteral("named"));
    EXPECT_EQ(AppPaths::dataFolderFor(named, exe.path()), named + QLatin1Char('/'));
    EXPECT_TRUE(QDir(named).exists());
    // Else the executable's folder when writable.
    EXPECT_EQ(AppPaths::dataFolderFor(QString(), exe.path()), exe.path());
    // Else the user's data folder.
    ReadOnlyFolder readOnly(exe.path());
    if (readOnly.ok()) {
        const QString folder = AppPaths::dataFolderFor(QString(), exe.path());
        EXPECT_TRUE(folder.endsWith(QStringLiteral("/Tarnwick/"))) << folder.toStdString();
        EXPECT_NE(folder, exe.path());
    }
}

TEST(AtomicFile, ReplacesWholeOrNotAtAll) {
    TempFolder dir;
    const QString target = dir.file(QStringLiteral("data.bin"));
    ASSERT_TRUE(AtomicFile::write(target, "old content"));
    ASSERT_TRUE(AtomicFile::write(target, "new"));
    EXPECT_EQ(readAll(target), QByteArray("new"));

    const QString source = dir.file(QStringLiteral("source.bin"));
    ASSERT_TRUE(AtomicFile::write(source, QByteArray(3 << 20, 'x')));
    ASSERT_TRUE(AtomicFile::copyOver(source, target));
    EXPECT_EQ(readAll(target), QByteArray(3 << 20, 'x'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary files left behind";

    // A missing source or an unwritable folder fail with a text and leave the target as it was.
    const Result missing = AtomicFile::copyOver(dir.file(QStringLiteral("nope")), target);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().isEmpty());
    {
        ReadOnlyFolder readOnly(dir.path());
        if (readOnly.ok()) {
            EXPECT_FALSE(AtomicFile::write(target, "lost"));
        }
    }
    EXPECT_EQ(readAll(target), QByteArray(3 << 20, 'x'));
}
