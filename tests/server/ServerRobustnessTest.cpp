// TarnwickServer under load and failure: concurrent clients, a crash in the middle of a put, and the
// service registration.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTemporaryFile>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

#include "DataPacket.h"
#include "PacketEnvelope.h"
#include "Schema.h"
#include "ServerFixture.h"
#include "SqlDatabase.h"
#include "TunnelMerge.h"

namespace {

QByteArray fileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<TestTunnel> tunnelSet(const QString& prefix, int count) {
    QList<TestTunnel> out;
    for (int i = 0; i < count; ++i) {
        out.append(TestTunnel(0, QStringLiteral("%1-%2").arg(prefix).arg(i)));
    }
    return out;
}

QStringList namesOf(const QList<TestTunnel>& tunnels) {
    QStringList out;
    for (const TestTunnel& t : tunnels) {
        out << t.name;
    }
    return out;
}

// The tunnel names of database bytes, after checking that they are a whole database of ours.
Result namesOfBytes(const QByteArray& bytes, QStringList& names) {
    QTemporaryFile f;
    if (!f.open() || f.write(bytes) != bytes.size() || !f.flush()) {
        return Result::failure(QStringLiteral("cannot write a temporary file"));
    }
    Result r = Schema::checkFileIsOurs(f.fileName(), ServerHome::kPassword);
    if (r) {
        names = ServerHome::tunnelNames(f.fileName());
    }
    return r;
}

void packetsOf(const QString& fileName, DataPacket& tunnels, DataPacket& logins) {
    SqlDatabase db;
    ASSERT_TRUE(db.open(fileName, ServerHome::kPassword));
    ASSERT_TRUE(TunnelMerge::readPackets(db, tunnels, logins));
}

QStringList packetNames(const DataPacket& p) {
    QStringList out;
    const int name = p.fieldIndex(QStringLiteral("TunnelName"));
    for (const QVariantList& row : p.rows()) {
        out << row[name].toString();
    }
    return out;
}

class ServerRobustness : public ::testing::Test {
protected:
    void startServer(const QList<TestTunnel>& initial) {
        ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass, initial);
        port = freePort();
        home.writeStandardIni(port);
        server = std::make_unique<ServerProcess>(home);
        ASSERT_TRUE(server->start());
    }
    ServerClient client() const { return ServerClient(port, ServerHome::kUser, ServerHome::kPass); }

    ServerHome home;
    TempFolder clients;
    int port = 0;
    std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerRobustness, TenClientsPuttingAndGettingLeaveAWholeDatabase) {
    const QList<TestTunnel> initial = tunnelSet(QStringLiteral("old"), 20);
    startServer(initial);
    QList<QStringList> allowed = {namesOf(initial)};
    QList<QByteArray> files;
    QList<DataPacket> tunnelPackets;
    QList<DataPacket> loginPackets;
    for (int i = 0; i < 5; ++i) {
        const QString file = clients.file(QStringLiteral("db%1.abs").arg(i));
        const QList<TestTunnel> set = tunnelSet(QStringLiteral("db%1").arg(i), 20);
        ServerHome::createDatabase(file, ServerHome::kUser, ServerHome::kPass, set);
        files << fileBytes(file);
        allowed << namesOf(set);
        const QString packetFile = clients.file(QStringLiteral("pk%1.abs").arg(i));
        const QList<TestTunnel> packetSet = tunnelSet(QStringLiteral("pk%1").arg(i), 20);
        ServerHome::createDatabase(packetFile, QStringLiteral("x"), QStringLiteral("y"), packetSet);
        DataPacket t;
        DataPacket l;
        packetsOf(packetFile, t, l);
        tunnelPackets << t;
        loginPackets << l;
        allowed << namesOf(packetSet);
    }

    QMutex mutex;
    QStringList problems;
    auto problem = [&](const QString& text) {
        QMutexLocker lock(&mutex);
        problems << text;
    };
    std::vector<std::thread> threads;
    for (int c = 0; c < 10; ++c) {
        threads.emplace_back([&, c] {
            const ServerClient me = client();
            for (int round = 0; round < 3; ++round) {
                if (c < 5) {
                    const QString put = c % 2 ? me.call(QStringLiteral("PutDatabase"), files[c]).text()
                                              : me.putTunnels(tunnelPackets[c], loginPackets[c]).text();
                    // Two puts in one two-second stamp: the later one is refused by the backup rule.
                    if (!put.isEmpty() && !put.contains(QStringLiteral("already exists"))) {
                        problem(QStringLiteral("put %1: %2").arg(c).arg(put));
                    }
                } else if (c % 2) {
                    const ServerClient::Answer a = me.call(QStringLiteral("GetDatabase"));
                    QStringList names;
                    Result r = a.status == 200 ? namesOfBytes(a.body, names)
                                               : Result::failure(QStringLiteral("HTTP %1").arg(a.status));
                    if (!r || !allowed.contains(names)) {
                        problem(QStringLiteral("get %1: %2 %3").arg(c).arg(r.error(), names.join(u',')));
                    }
                } else {
                    QString result;
                    DataPacket t;
                    DataPacket l;
                    Result r = me.getTunnels(result, t, l);
                    if (!r || !result.isEmpty() || !allowed.contains(packetNames(t))) {
                        problem(QStringLiteral("get tunnels %1: %2 %3").arg(c).arg(r.error(), result));
                    }
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
    QStringList finalNames;
    ASSERT_TRUE(namesOfBytes(fileBytes(home.database()), finalNames));
    EXPECT_TRUE(allowed.contains(finalNames)) << qPrintable(finalNames.join(u','));
    // Every line of the log is whole.
    for (const QString& line : readText(home.fileLog()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        EXPECT_EQ(line.count(QLatin1Char('\t')), 1) << qPrintable(line);
    }
}

struct CrashCase {
    const char* name;
    bool wholeFile;  // PutDatabase, else PutTunnelsTLogins
};

void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.name;
}

class CrashDuringPut : public ServerRobustness, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashDuringPut, LeavesTheOldOrTheNewDatabaseWhole) {
    const QList<TestTunnel> oldSet = tunnelSet(QStringLiteral("old"), 500);
    startServer(oldSet);
    const QList<TestTunnel> newSet = tunnelSet(QStringLiteral("new"), 4000);
    QList<TestLogin> newLogins;
    for (int i = 1; i <= 4000; ++i) {
        newLogins.append({i, QStringLiteral("login%1").arg(i)});
    }
    const QString file = clients.file(QStringLiteral("big.abs"));
    ServerHome::createDatabase(file, ServerHome::kUser, ServerHome::kPass, newSet, newLogins);
    DataPacket t;
    DataPacket l;
    packetsOf(file, t, l);
    const QByteArray bytes = fileBytes(file);

    std::thread put([&] {
        if (GetParam().wholeFile) {
            (void)client().call(QStringLiteral("PutDatabase"), bytes);
        } else {
            (void)client().putTunnels(t, l);
        }
    });
    const bool reached = waitForText(home.fileLog(), QStringLiteral("Old database saved to: "), 60000);
    server->kill();
    put.join();
    ASSERT_TRUE(reached);

    ServerProcess again(home);
    ASSERT_TRUE(again.start());
    const ServerClient::Answer a = client().call(QStringLiteral("GetDatabase"));
    ASSERT_EQ(a.status, 200);
    QStringList names;
    Result r = namesOfBytes(a.body, names);
    ASSERT_TRUE(r) << qPrintable(r.error());
    EXPECT_TRUE(names == namesOf(oldSet) || names == namesOf(newSet)) << names.size() << " tunnels";
    RecordProperty("outcome", names == namesOf(oldSet) ? "old database" : "new database");
}

INSTANTIATE_TEST_SUITE_P(Server, CrashDuringPut,
                         ::testing::Values(CrashCase{"PutDatabase", true}, CrashCase{"PutTunnelsTLogins", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerRobustness, TermFinishesTheRequestInFlightFirst) {
    startServer(tunnelSet(QStringLiteral("old"), 10));
    const QList<TestTunnel> newSet = tunnelSet(QStringLiteral("new"), 4000);
    const QString file = clients.file(QStringLiteral("big.abs"));
    ServerHome::createDatabase(file, ServerHome::kUser, ServerHome::kPass, newSet);
    DataPacket t;
    DataPacket l;
    packetsOf(file, t, l);
    ServerClient::Answer answer;
    std::thread put([&] { answer = client().putTunnels(t, l); });
    const bool reached = waitForText(home.fileLog(), QStringLiteral("Put tarnwick and passwords to server."), 60000);
    server->signal(SIGTERM);
    put.join();
    ASSERT_TRUE(reached);
    EXPECT_EQ(server->waitForExit(), 0);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.text(), QString());
    EXPECT_EQ(ServerHome::tunnelNames(home.database()), namesOf(newSet));
}

// Runs TarnwickServer with arguments and extra environment; exit code, and stdout+stderr.
int runServer(const QStringList& args, const QProcessEnvironment& extra, QString* output) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(TARNWICK_SERVER_BIN), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        return -1;
    }
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(ServerService, InstallWithoutSystemdSaysSoAndFails) {
    TempFolder dir;
    QProcessEnvironment env;
    env.insert(QStringLiteral("TARNWICK_SYSTEMD_RUNTIME_DIR"), dir.file(QStringLiteral("no-such-dir")));
    env.insert(QStringLiteral("TARNWICK_SYSTEMD_UNIT_DIR"), dir.path());
    QString out;
    for (const QString& arg : {QStringLiteral("/install"), QStringLiteral("/uninstall")}) {
        EXPECT_EQ(runServer({arg}, env, &out), 1);
        EXPECT_TRUE(out.contains(QStringLiteral("systemd is not running"))) << qPrintable(out);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A fake systemctl recording its calls, and the environment that points /install at a temp folder.
struct FakeSystemd {
    TempFolder dir;
    QProcessEnvironment env;
    QString calls;
    FakeSystemd() {
        QDir().mkpath(dir.file(QStringLiteral("run")));
        QDir().mkpath(dir.file(QStringLiteral("units")));
        calls = dir.file(QStringLiteral("calls.txt"));
        const QString fake = dir.file(QStringLiteral("systemctl"));
        QFile f(fake);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n").arg(calls).toUtf8());
        f.close();
        QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("TARNWICK_SYSTEMD_RUNTIME_DIR"), dir.file(QStringLiteral("run")));
        env.insert(QStringLiteral("TARNWICK_SYSTEMD_UNIT_DIR"), dir.file(QStringLiteral("units")));
        env.insert(QStringLiteral("TARNWICK_SYSTEMCTL"), fake);
        // The service user is one that exists here; its folder a temp one.
        env.insert(QStringLiteral("TARNWICK_SERVICE_USER"), QString::fromLocal8Bit(getpwuid(getuid())->pw_name));
        env.insert(QStringLiteral("TARNWICK_SERVICE_HOME"), dir.file(QStringLiteral("state")));
        env.insert(QStringLiteral("TARNWICK_USERADD"), QStringLiteral("/bin/false"));
    }
    QString unit() const { return readText(dir.file(QStringLiteral("units/TarnwickServerMng.service"))); }
};

TEST(ServerService, InstallWritesAHardenedUnitWithItsOwnUserAndFolderUninstallRemovesIt) {
    FakeSystemd systemd;
    QString out;
    ASSERT_EQ(runServer({QStringLiteral("/install")}, systemd.env, &out), 0) << qPrintable(out);
    const QString unit = systemd.unit();
    const QString home = systemd.dir.file(QStringLiteral("state"));
    for (const QString& line : {
             QStringLiteral("Description=Tarnwick replicator server.\n"),
             QStringLiteral("ExecStart=\"%1\"\n").arg(QStringLiteral(TARNWICK_SERVER_BIN)),
             QStringLiteral("User=%1\n").arg(systemd.env.value(QStringLiteral("TARNWICK_SERVICE_USER"))),
             QStringLiteral("Environment=\"TARNWICKSERVER_HOME=%1\"\n").arg(home),
             // A configuration error is not retried; other failures are, a few times.
             QStringLiteral("Restart=on-failure\n"),
             QStringLiteral("RestartPreventExitStatus=78\n"),
             QStringLiteral("StartLimitIntervalSec=120\n"),
             QStringLiteral("StartLimitBurst=5\n"),
             QStringLiteral("NoNewPrivileges=yes\n"),
             QStringLiteral("ProtectSystem=strict\n"),
             QStringLiteral("ProtectHome=yes\n"),
             QStringLiteral("PrivateTmp=yes\n"),
             QStringLiteral("ReadWritePaths=\"%1\"\n").arg(home),
             QStringLiteral("WantedBy=multi-user.target\n"),
         }) {
        EXPECT_TRUE(unit.contains(line)) << qPrintable(line) << qPrintable(unit);
    }
    EXPECT_EQ(readText(systemd.calls), QStringLiteral("daemon-reload\nenable TarnwickServerMng.service\n"));
    EXPECT_EQ(QFileInfo(home).permissions().toInt() & 0x0077, 0);
    const QString ini = readText(home + QStringLiteral("/TarnwickServer.ini"));
    EXPECT_TRUE(ini.contains(QStringLiteral("TLS=1"))) << qPrintable(ini);
    EXPECT_TRUE(ini.contains(QStringLiteral("PATH=%1/tarnwick.abs").arg(home))) << qPrintable(ini);

    ASSERT_EQ(runServer({QStringLiteral("/uninstall")}, systemd.env, &out), 0) << qPrintable(out);
    EXPECT_FALSE(QFile::exists(systemd.dir.file(QStringLiteral("units/TarnwickServerMng.service"))));
    EXPECT_EQ(readText(systemd.calls), QStringLiteral("daemon-reload\nenable TarnwickServerMng.service\n"
                                                      "disable --now TarnwickServerMng.service\ndaemon-reload\n"));
}

TEST(ServerService, InstallRefusesAProgramOthersCanReplaceAndEscapesPercent) {
    FakeSystemd systemd;
    TempFolder programs;
    const QString open = programs.file(QStringLiteral("open"));
    const QString percent = programs.file(QStringLiteral("50%25"));
    for (const QString& folder : {open, percent}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_SERVER_BIN), folder + QStringLiteral("/TarnwickServer")));
    }
    ::chmod(QFile::encodeName(open).constData(), 0777);
    ::chmod(QFile::encodeName(percent).constData(), 0755);

    QProcess p;
    QString out;
    auto install = [&](const QString& program) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(systemd.env);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {QStringLiteral("/install")});
        EXPECT_TRUE(p.waitForFinished(30000));
        out = QString::fromLocal8Bit(p.readAll());
        return p.exitCode();
    };
    EXPECT_EQ(install(open + QStringLiteral("/TarnwickServer")), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("can be written by other users"))) << qPrintable(out);
    EXPECT_FALSE(QFile::exists(systemd.dir.file(QStringLiteral("units/TarnwickServerMng.service"))));

    EXPECT_EQ(install(percent + QStringLiteral("/TarnwickServer")), 0) << qPrintable(out);
    // systemd would read "%2" as a specifier: the unit says "%%2".
    EXPECT_TRUE(systemd.unit().contains(QStringLiteral("ExecStart=\"") +
                                        programs.file(QStringLiteral("50%%25/TarnwickServer")) +
                                        QStringLiteral("\"\n")))
        << qPrintable(systemd.unit());
}

TEST(ServerService, ConfigurationErrorExitsWithTheCodeTheUnitDoesNotRestartOn) {
    ServerHome home;
    home.writeIni(QStringLiteral("[DATABASEPATH]\nPATH=%1\n[SERVER]\nDSPORT=abc\n").arg(home.database()));
    ServerProcess bad(home);
    EXPECT_FALSE(bad.start());
    EXPECT_EQ(bad.waitForExit(), 78);

    // A taken port is a failure of the moment: the ordinary code, restarted within the start limit.
    ServerHome other;
    ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass);
    ServerHome::createDatabase(other.database(), ServerHome::kUser, ServerHome::kPass);
    const int port = freePort();
    home.writeStandardIni(port);
    other.writeStandardIni(port);
    ServerProcess first(home);
    ASSERT_TRUE(first.start());
    ServerProcess second(other);
    EXPECT_FALSE(second.start());
    EXPECT_EQ(second.waitForExit(), 1);
}

}  // namespace
