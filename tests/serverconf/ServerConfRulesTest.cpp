#include <gtest/gtest.h>

#include <QList>

#include <QCoreApplication>

#include "ServerConfPaths.h"
#include "ServerConfRules.h"
#include "SystemdServiceManager.h"
#include "TempFolder.h"
#include <QFile>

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

TEST(ServerConfPaths, ServerHomeFromEnvironmentThenTheInstalledServiceThenBesideTheConfigurator) {
    const QByteArray saved = qgetenv("TARNWICKSERVER_HOME");
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const struct {
        const char* environment;  // nullptr: unset
        QString serviceHome;
        QString home;
    } cases[] = {
        {"/opt/tarnwick/../tarnwick-server", QStringLiteral("/var/lib/TarnwickServer"),
         QStringLiteral("/opt/tarnwick-server/")},
        {nullptr, QStringLiteral("/var/lib/TarnwickServer"), QStringLiteral("/var/lib/TarnwickServer/")},
        {nullptr, QString(), beside},
    };
    for (const auto& c : cases) {
        if (c.environment) {
            qputenv("TARNWICKSERVER_HOME", c.environment);
        } else {
            qunsetenv("TARNWICKSERVER_HOME");
        }
        EXPECT_EQ(ServerConfPaths::homeFolder(c.serviceHome), c.home) << qPrintable(c.serviceHome);
        // The server program stays beside the configurator.
        EXPECT_EQ(ServerConfPaths::programFolder(), beside);
    }
    EXPECT_EQ(ServerConfPaths::iniPath(QStringLiteral("/var/lib/TarnwickServer/")),
              QStringLiteral("/var/lib/TarnwickServer/TarnwickServer.ini"));
    if (saved.isEmpty()) {
        qunsetenv("TARNWICKSERVER_HOME");
    } else {
        qputenv("TARNWICKSERVER_HOME", saved);
    }
}

// The home the configurator follows comes from the unit /install writes, whatever its characters.
TEST(ServerConfPaths, InstalledServiceNamesItsHome) {
    TempFolder units;
    const QByteArray saved = qgetenv("TARNWICK_SYSTEMD_UNIT_DIR");
    qputenv("TARNWICK_SYSTEMD_UNIT_DIR", QFile::encodeName(units.path()));
    SystemdServiceManager manager;
    EXPECT_TRUE(manager.environment(QStringLiteral("TarnwickServerMng")).isEmpty()) << "not installed";

    ServiceManager::Service service;
    service.name = QStringLiteral("TarnwickServerMng");
    service.program = QStringLiteral("/opt/t/TarnwickServer");
    const QString home = QStringLiteral("/srv/tarn wick/100% \"home\" \\x");
    service.environment = {{QStringLiteral("TARNWICKSERVER_HOME"), home}, {QStringLiteral("OTHER"), QStringLiteral("1")}};
    QFile unit(units.file(QStringLiteral("TarnwickServerMng.service")));
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.write(SystemdServiceManager::unitText(service).toUtf8());
    unit.close();
    const QList<QPair<QString, QString>> expected = service.environment;
    EXPECT_EQ(manager.environment(QStringLiteral("TarnwickServerMng")), expected);
    // Several assignments on one line, bare and quoted, as systemd allows them.
    EXPECT_EQ(SystemdServiceManager::environmentOf(QStringLiteral("[Service]\nEnvironment=A=1 \"B=two words\"\n")),
              (QList<QPair<QString, QString>>{{QStringLiteral("A"), QStringLiteral("1")},
                                              {QStringLiteral("B"), QStringLiteral("two words")}}));
    if (saved.isEmpty()) {
        qunsetenv("TARNWICK_SYSTEMD_UNIT_DIR");
    } else {
        qputenv("TARNWICK_SYSTEMD_UNIT_DIR", saved);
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
