#include <gtest/gtest.h>

#include <QList>

#include <QCoreApplication>

#include "ServerConfPaths.h"
#include "ServerConfRules.h"

TEST(ServerConfRules, PortRange) {
    const QList<std::pair<QString, bool>> cases = {
        {QStringLiteral("1"), false},     {QStringLiteral("21200"), false},
        {QStringLiteral("65535"), false}, {QStringLiteral("00080"), false},
        {QStringLiteral("0"), true},      {QStringLiteral("65536"), true},
        {QStringLiteral("-1"), true},     {QStringLiteral(""), true},
        {QStringLiteral("12a"), true},    {QStringLiteral("99999999999999999"), true},
    };
    for (const auto& [text, invalid] : cases) {
        EXPECT_EQ(IsInvalidPort(text), invalid) << text.toStdString();
    }
}

TEST(ServerConfRules, LaunchCodeTexts) {
    const QList<std::pair<int, QString>> cases = {
        {0, QStringLiteral("Error: The system is out of memory or resources.")},
        {2, QStringLiteral("Error: The specified file was not found.")},
        {3, QStringLiteral("Error: The specified path was not found.")},
        {11, QStringLiteral("Error: The exe file is invalid.")},
        {5, QStringLiteral("Error code: 5")},
        {31, QStringLiteral("Error code: 31")},
        {32, QString()},
        {33, QString()},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(CodeWinExecParse(code), text) << code;
    }
}

TEST(ServerConfPaths, ServerFolderFromEnvironmentOrBesideTheConfigurator) {
    const QByteArray saved = qgetenv("TARNWICKSERVER_HOME");
    qputenv("TARNWICKSERVER_HOME", "/opt/tarnwick/../tarnwick-server");
    EXPECT_EQ(ServerConfPaths::programFolder(), QStringLiteral("/opt/tarnwick-server/"));
    EXPECT_EQ(ServerConfPaths::iniPath(ServerConfPaths::programFolder()),
              QStringLiteral("/opt/tarnwick-server/TarnwickServer.ini"));
    qunsetenv("TARNWICKSERVER_HOME");
    EXPECT_EQ(ServerConfPaths::programFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    if (!saved.isEmpty()) {
        qputenv("TARNWICKSERVER_HOME", saved);
    }
}

#include <QFile>

#include "ServerLastError.h"
#include "TempFolder.h"

namespace {

TEST(ServerLastError, IsTheLastErrorLineOfTheLog) {
    TempFolder dir;
    const QString log = dir.file(QStringLiteral("TarnwickServer.log"));
    EXPECT_EQ(ServerLastError::read(log), QString());
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("16.12.26 10:00:00\tError! Cannot listen on 0.0.0.0 port 21200\r\n"
            "16.12.26 10:00:05\tTarnwickServer is started and waiting for requests on port: 21200\r\n"
            "16.12.26 10:01:00\tError! Incorrect DSPORT in SERVER section in ini file: /x/TarnwickServer.ini\r\n"
            "16.12.26 10:01:01\tWarning! Invalid Username or Password.\r\n");
    f.close();
    EXPECT_EQ(ServerLastError::read(log),
              QStringLiteral("Incorrect DSPORT in SERVER section in ini file: /x/TarnwickServer.ini"));
}

}  // namespace
