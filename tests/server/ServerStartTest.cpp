// TarnwickServer's start: the INI checks with both logs, the port it listens on, the signals.
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include <csignal>

#include "ServerFixture.h"

namespace {

struct IniCase {
    const char* name;
    const char* ini;  // nullptr: no INI file at all; %DB% stands for the database path
    const char* message;
};

void PrintTo(const IniCase& c, std::ostream* os) {
    *os << c.name;
}

class IniFailureTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniFailureTest, StopsTheStartAndWritesBothLogs) {
    const IniCase& c = GetParam();
    ServerHome home;
    if (c.ini) {
        home.writeIni(QString::fromUtf8(c.ini).replace(QStringLiteral("%DB%"), home.database()));
    }
    ServerProcess server(home);
    EXPECT_FALSE(server.start());
    EXPECT_NE(server.waitForExit(), 0);

    const QString message = QString::fromUtf8(c.message) + home.file(QStringLiteral("TarnwickServer.ini"));
    const QString fileLog = readText(home.fileLog());
    EXPECT_TRUE(fileLog.contains(QStringLiteral("\tError! ") + message + QStringLiteral("\r\n")))
        << qPrintable(fileLog);
    EXPECT_FALSE(fileLog.contains(QStringLiteral("waiting for requests")));
    const QString systemLog = readText(home.systemLog());
    EXPECT_EQ(systemLog, QStringLiteral("TarnwickServer: ERR: 9987: ") + message + QLatin1Char('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Server, IniFailureTest,
    ::testing::Values(IniCase{"missing_file", nullptr, "Липсва ini файл: "},
                      IniCase{"no_databasepath", "[SERVER]\nDSPORT=21200\n",
                              "Incorrect DATABASEPATH section in ini file: "},
                      IniCase{"blank_path", "[DATABASEPATH]\nPATH=   \n[SERVER]\nDSPORT=21200\n",
                              "Incorrect PATH in DATABASEPATH section in ini file: "},
                      IniCase{"no_server", "[DATABASEPATH]\nPATH=%DB%\n", "Incorrect SERVER section in ini file: "},
                      IniCase{"dsport_letters", "[DATABASEPATH]\nPATH=%DB%\n[SERVER]\nDSPORT=abc\n",
                              "Incorrect DSPORT in SERVER section in ini file: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerStart, ListensOnDsport21201AndSaysSo) {
    if (canConnect(21201)) {
        GTEST_SKIP() << "port 21201 is taken on this machine";
    }
    ServerHome home;
    ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass);
    home.writeStandardIni(21201);
    ServerProcess server(home);
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(
        readText(home.fileLog())
            .contains(QStringLiteral("\tTarnwickServer is started and waiting for requests on port: 21201\r\n")));
    ServerClient client(21201, ServerHome::kUser, ServerHome::kPass);
    EXPECT_EQ(client.call(QStringLiteral("EchoString"), "hello").text(), QStringLiteral("hello"));
}

TEST(ServerStart, PortInUseFailsTheStartWithAMessage) {
    ServerHome home;
    ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass);
    ServerHome other;
    ServerHome::createDatabase(other.database(), ServerHome::kUser, ServerHome::kPass);
    const int port = freePort();
    home.writeStandardIni(port);
    other.writeStandardIni(port);
    ServerProcess first(home);
    ASSERT_TRUE(first.start());
    ServerProcess second(other);
    EXPECT_FALSE(second.start());
    EXPECT_NE(second.waitForExit(), 0);
    EXPECT_TRUE(
        readText(other.fileLog()).contains(QStringLiteral("Error! Cannot listen on 127.0.0.1 port %1").arg(port)));
    EXPECT_TRUE(readText(other.systemLog()).contains(QStringLiteral("9987: Cannot listen")));
}

TEST(ServerStart, PauseClosesThePortContinueReopensItTermStops) {
    ServerHome home;
    ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass);
    const int port = freePort();
    home.writeStandardIni(port);
    ServerProcess server(home);
    ASSERT_TRUE(server.start());
    ServerClient client(port, ServerHome::kUser, ServerHome::kPass);
    ASSERT_EQ(client.call(QStringLiteral("ReverseString"), "abc").text(), QStringLiteral("cba"));

    for (int round = 0; round < 2; ++round) {
        server.signal(SIGUSR1);
        bool closed = false;
        for (int i = 0; i < 400 && !closed; ++i) {
            closed = !canConnect(port);
            if (!closed) {
                QThread::msleep(10);
            }
        }
        EXPECT_TRUE(closed) << "paused server still accepts connections";

        server.signal(SIGUSR2);
        bool open = false;
        for (int i = 0; i < 400 && !open; ++i) {
            open = canConnect(port);
            if (!open) {
                QThread::msleep(10);
            }
        }
        EXPECT_TRUE(open) << "continued server does not accept connections";
        EXPECT_EQ(client.call(QStringLiteral("EchoString"), "again").text(), QStringLiteral("again"));
    }

    server.signal(SIGTERM);
    EXPECT_EQ(server.waitForExit(), 0);
}

}  // namespace

namespace {

TEST(ServerStart, DatabasePasswordComesFromTheIniWhenSet) {
    ServerHome home;
    const QString password = QStringLiteral("another db password");
    ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass, {}, {}, password);
    const int port = freePort();
    // Written with a byte-order mark and lower-case names, as editors may leave it.
    home.writeIni(QStringLiteral("\uFEFF[databasepath]\r\npath=%1\r\npassword=%2\r\n[Server]\r\nDsPort=%3\r\n"
                                 "BINDADDRESS=127.0.0.1\r\n")
                      .arg(home.database(), password)
                      .arg(port));
    ServerProcess server(home);
    ASSERT_TRUE(server.start());
    ServerClient client(port, ServerHome::kUser, ServerHome::kPass);
    EXPECT_EQ(client.call(QStringLiteral("EchoString"), "ok").text(), QStringLiteral("ok"));
    EXPECT_FALSE(readText(home.fileLog()).contains(password));
}

}  // namespace
