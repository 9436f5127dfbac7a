// TarnwickServer under load and failure: concurrent clients, a crash in the middle of a put, and the
// service registration.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTemporaryFile>
#include <csignal>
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

TEST(ServerService, InstallWritesAndEnablesTheUnitUninstallRemovesIt) {
    TempFolder dir;
    QDir().mkpath(dir.file(QStringLiteral("run")));
    QDir().mkpath(dir.file(QStringLiteral("units")));
    const QString calls = dir.file(QStringLiteral("calls.txt"));
    const QString fake = dir.file(QStringLiteral("systemctl"));
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n").arg(calls).toUtf8());
    }
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env;
    env.insert(QStringLiteral("TARNWICK_SYSTEMD_RUNTIME_DIR"), dir.file(QStringLiteral("run")));
    env.insert(QStringLiteral("TARNWICK_SYSTEMD_UNIT_DIR"), dir.file(QStringLiteral("units")));
    env.insert(QStringLiteral("TARNWICK_SYSTEMCTL"), fake);

    QString out;
    ASSERT_EQ(runServer({QStringLiteral("/install")}, env, &out), 0) << qPrintable(out);
    const QString unit = readText(dir.file(QStringLiteral("units/TarnwickServerMng.service")));
    EXPECT_TRUE(unit.contains(QStringLiteral("Description=Tarnwick replicator server.\n")));
    EXPECT_TRUE(unit.contains(QStringLiteral("Restart=on-failure\n")));
    EXPECT_TRUE(unit.contains(QStringLiteral("ExecStart=\"%1\"\n").arg(QStringLiteral(TARNWICK_SERVER_BIN))))
        << qPrintable(unit);
    EXPECT_TRUE(unit.contains(QStringLiteral("WantedBy=multi-user.target")));
    EXPECT_EQ(readText(calls), QStringLiteral("daemon-reload\nenable TarnwickServerMng.service\n"));

    ASSERT_EQ(runServer({QStringLiteral("/uninstall")}, env, &out), 0) << qPrintable(out);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("units/TarnwickServerMng.service"))));
    EXPECT_EQ(readText(calls), QStringLiteral("daemon-reload\nenable TarnwickServerMng.service\n"
                                              "disable --now TarnwickServerMng.service\ndaemon-reload\n"));
}

}  // namespace
