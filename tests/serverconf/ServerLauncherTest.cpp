#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QFile>

#include "Scripts.h"
#include "ServerLauncher.h"
#include "TempFolder.h"

TEST(ServerLauncher, ReasonsAProgramDoesNotStart) {
    TempFolder dir;
    QFile plain(dir.file(QStringLiteral("notes")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QDir(dir.path()).mkdir(QStringLiteral("folder"));

    const QList<std::pair<QString, int>> cases = {
        {dir.file(QStringLiteral("missing/TarnwickServer")), ServerLauncher::PathNotFound},
        {dir.file(QStringLiteral("TarnwickServer")), ServerLauncher::FileNotFound},
        {dir.file(QStringLiteral("folder")), ServerLauncher::InvalidProgram},
    };
    for (const auto& [program, code] : cases) {
        EXPECT_EQ(ServerLauncher::launch(program, {QStringLiteral("/install")}), code) << program.toStdString();
    }
    if (geteuid() != 0) {
        EXPECT_EQ(ServerLauncher::launch(dir.file(QStringLiteral("notes")), {}), ServerLauncher::AccessDenied);
    }
}

TEST(ServerLauncher, StartsTheProgramWithItsArgumentsInItsFolder) {
    TempFolder dir;
    const QString program = dir.file(QStringLiteral("Tarnwick Server"));
    ASSERT_TRUE(writeScript(program,
                            "printf '%s|' \"$@\" \"$(pwd)\" > \"$(dirname \"$0\")/args.tmp\"\n"
                            "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n"));
    EXPECT_GE(ServerLauncher::launch(program, {QStringLiteral("/install"), QStringLiteral("a b;c")}), 32);
    const QString args = dir.file(QStringLiteral("args"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(args); }));
    EXPECT_EQ(readFile(args), ("/install|a b;c|" + QDir(dir.path()).absolutePath() + "|").toUtf8());
}
