// Wake-up and Arping against a real sshd on 127.0.0.1 as the SSH host, whose network to the remote host
// is a veth pair the test makes: one end here (10.219.N.1/24), the other in a namespace of its own
// (10.219.N.7/24) where a UDP socket waits for the magic packet. The sshd's sessions get a PATH with
// /usr/sbin (ifconfig) and, for the classic layout, a stub ifconfig in front.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include "HostKeyStore.h"
#include "RemoteHostCommands.h"
#include "ScriptedDialogs.h"
#include "SshdServer.h"
#include "TempFolder.h"

namespace {

const char* const kSessionPath = "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";

bool runOk(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A UDP socket bound to 0.0.0.0:port inside a network namespace (it stays there once the thread is back).
int udpSocketIn(const QString& ns, int port) {
    const int here = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    const int there = ::open(QStringLiteral("/run/netns/%1").arg(ns).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    int fd = -1;
    if (here >= 0 && there >= 0 && ::setns(there, CLONE_NEWNET) == 0) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            ::close(fd);
            fd = -1;
        }
        if (::setns(here, CLONE_NEWNET) != 0) {
            std::abort();  // this thread must not stay in the test's namespace
        }
    }
    if (here >= 0) {
        ::close(here);
    }
    if (there >= 0) {
        ::close(there);
    }
    return fd;
}

class RemoteHostToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString why = SshdServer::unavailableReason(); !why.isEmpty()) {
            GTEST_SKIP() << "SSH integration test skipped: " << why.toStdString();
        }
        if (::geteuid() != 0) {
            GTEST_SKIP() << "network namespaces need root";
        }
        const QStringList system{"/usr/sbin", "/sbin", "/usr/bin", "/bin"};
        m_ip = QStandardPaths::findExecutable(QStringLiteral("ip"), system);
        for (const char* tool : {"ip", "ifconfig", "wakeonlan", "arping"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool), system).isEmpty()) {
                GTEST_SKIP() << tool << " is missing (scripts/install-deps.sh installs it)";
            }
        }
        const QString tag = QString::number(::getpid());
        m_ns = "twkwol" + tag;
        m_here = "twa" + tag;
        m_net = QStringLiteral("10.219.%1.").arg(::getpid() % 200 + 20);
        if (!ip({"netns", "add", m_ns})) {
            GTEST_SKIP() << "a network namespace cannot be made here";
        }
        m_made = true;
        const QStringList steps[] = {
            {"link", "add", m_here, "type", "veth", "peer", "name", "twb" + tag, "netns", m_ns},
            {"addr", "add", m_net + "1/24", "brd", "+", "dev", m_here},
            {"-n", m_ns, "addr", "add", m_net + "7/24", "brd", "+", "dev", "twb" + tag},
            {"-n", m_ns, "link", "set", "lo", "up"},
            {"-n", m_ns, "link", "set", "twb" + tag, "up"},
            {"link", "set", m_here, "up"},
        };
        for (const QStringList& step : steps) {
            ASSERT_TRUE(ip(step)) << step.join(' ').toStdString();
        }
        keys = std::make_unique<HostKeyStore>(folder.path() + QLatin1Char('/'));
        tunnel.ID = 1;
        tunnel.SSHHost = QStringLiteral("127.0.0.1");
        tunnel.RemoteHost = m_net + "7";
        tunnel.RemoteMAC = QStringLiteral("00-24-1d-44-55-66");
        NetToolsHooks hooks;
        hooks.currentTunnel = [this] { return std::optional<TunnelRecord>(tunnel); };
        hooks.log = [this](const QString& l) { log << l; };
        hooks.showLog = [this] { logShown = true; };
        hooks.userPass = [this](QString& u, QString& p) {
            u = user;
            p = SshdServer::password();
            return !user.isEmpty();
        };
        hooks.keys = keys.get();
        hooks.confirmHostKey = [this](const QString&) {
            ++keyQuestions;
            return true;
        };
        commands = std::make_unique<RemoteHostCommands>(hooks);
        user = SshdServer::userName();
    }
    void TearDown() override {
        commands.reset();
        if (m_made) {
            ip({"link", "del", m_here});
            ip({"netns", "del", m_ns});
        }
    }

    bool ip(const QStringList& args) { return runOk(m_ip, args); }
    // sshd whose sessions search `front` (if given) before the system folders.
    void startSshd(const QString& front = QString()) {
        sshd.stop();
        const QString path = front.isEmpty() ? QString::fromLatin1(kSessionPath) : QString(front + ':' + QLatin1String(kSessionPath));
        sshd.setExtraConfig("SetEnv PATH=" + path);
        ASSERT_EQ(sshd.start(), QString());
        tunnel.SSHPort = sshd.port();
    }
    // Runs a command and waits for its end; false when it did not start (refused before any connection).
    bool run(void (RemoteHostCommands::*command)(QWidget*)) {
        QSignalSpy done(commands.get(), &RemoteHostCommands::finished);
        (commands.get()->*command)(&owner);
        if (!commands->running()) {
            return false;
        }
        EXPECT_TRUE(done.wait(60000));
        return true;
    }

    QString m_ip;
    QString m_ns;
    QString m_here;
    QString m_net;
    bool m_made = false;
    TempFolder folder;
    ScriptedDialogs dialogs;
    QWidget owner;
    SshdServer sshd;
    std::unique_ptr<HostKeyStore> keys;
    std::unique_ptr<RemoteHostCommands> commands;
    TunnelRecord tunnel;
    QString user;
    QStringList log;
    bool logShown = false;
    int keyQuestions = 0;
};

TEST_F(RemoteHostToolsTest, WakeUpSendsTheMagicPacketToTheNetworksBroadcast) {
    const int listener = udpSocketIn(m_ns, 9);
    ASSERT_GE(listener, 0);
    startSshd();
    ASSERT_TRUE(run(&RemoteHostCommands::WakeupRemoteHost1Click));
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(logShown);
    EXPECT_EQ(keyQuestions, 1);
    ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
    EXPECT_EQ(log.at(0), QString());
    EXPECT_EQ(log.at(1), "Sending magic packet to " + m_net + "255:9 with 00:24:1d:44:55:66");
    EXPECT_EQ(log.at(2), QString());

    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10000), 1);
    unsigned char packet[200];
    const ssize_t n = ::recv(listener, packet, sizeof(packet), 0);
    ::close(listener);
    ASSERT_EQ(n, 102);
    const unsigned char mac[6] = {0x00, 0x24, 0x1d, 0x44, 0x55, 0x66};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(packet[i], 0xff);
    }
    for (int i = 6; i < 102; ++i) {
        EXPECT_EQ(packet[i], mac[(i - 6) % 6]) << i;
    }
}

// The SSH host's own ifconfig prints the current layout; a stub in front of it prints the classic one.
// Either way the veth end is the interface and arping gets its replies; a host outside every network of
// the SSH host gives the line that says so.
TEST_F(RemoteHostToolsTest, ArpingFindsTheInterfaceInBothLayouts) {
    QTemporaryDir stub(QStringLiteral("/tmp/twk-ifconfig-XXXXXX"));
    ASSERT_TRUE(stub.isValid());
    QFile::setPermissions(stub.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup);
    QFile script(stub.filePath(QStringLiteral("ifconfig")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // (Built by concatenation: "%21" would be read as an eleventh-plus placeholder by arg().)
    const QString classic = "lo        Link encap:Local Loopback\n"
                            "          inet addr:127.0.0.1  Mask:255.0.0.0\n"
                            "\n" +
                            m_here.leftJustified(9) + " Link encap:Ethernet  HWaddr 52:54:00:12:34:56\n"
                            "          inet addr:" + m_net + "1  Bcast:" + m_net + "255  Mask:255.255.255.0\n"
                            "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metric:1\n";
    script.write(("#!/bin/sh\ncat <<'EOF'\n" + classic + "EOF\n").toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);

    for (const QString& front : {QString(), stub.path()}) {
        SCOPED_TRACE(front.isEmpty() ? "current layout" : "classic layout");
        startSshd(front);
        log.clear();
        tunnel.RemoteHost = m_net + "7";
        ASSERT_TRUE(run(&RemoteHostCommands::ARPingRemoteHostClick));
        EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.texts().join('\n').toStdString();
        ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
        EXPECT_EQ(log.at(0), QString());
        const QStringList lines = log.at(1).split('\n');
        EXPECT_TRUE(lines.first().startsWith("ARPING " + m_net + "7 from " + m_net + "1 " + m_here))
            << log.at(1).toStdString();
        EXPECT_GE(lines.filter("reply from " + m_net + "7 [").size(), 1) << log.at(1).toStdString();
        EXPECT_EQ(lines.filter("Sent 4 probes").size(), 1) << log.at(1).toStdString();
        EXPECT_EQ(log.at(2), QStringLiteral("ARPING completed"));

        log.clear();
        tunnel.RemoteHost = QStringLiteral("10.218.%1.7").arg(::getpid() % 200 + 20);
        ASSERT_TRUE(run(&RemoteHostCommands::ARPingRemoteHostClick));
        EXPECT_TRUE(dialogs.asked().isEmpty());
        EXPECT_EQ(log, (QStringList{QString(), "Remote host " + tunnel.RemoteHost + " is not a part of network to ssh host.",
                                    "ARPING completed"}));
    }
}

// Values with shell syntax (from an older database or an import) are refused with the reason before any
// connection; a blank MAC gets its information box; cancelled credentials do nothing at all.
TEST_F(RemoteHostToolsTest, UnsafeValuesAndCancelSendNothing) {
    startSshd();
    const struct {
        const char* host;
        const char* mac;
        bool wake;
        Dialogs::Kind kind;
        QString text;
    } cases[] = {
        {"", "00:24:1d:44:55:66;touch /tmp/twk", true, Dialogs::Kind::Error,
         "Invalid MAC address.\n00:24:1d:44:55:66;touch /tmp/twk"},
        {"10.219.1.7$(touch /tmp/twk)", "00:24:1d:44:55:66", true, Dialogs::Kind::Error,
         "Ivalid host:\n\r10.219.1.7$(touch /tmp/twk)"},
        {"10.219.1.7;touch /tmp/twk", "", false, Dialogs::Kind::Error, "Ivalid host:\n\r10.219.1.7;touch /tmp/twk"},
        {"", "  ", true, Dialogs::Kind::Information, "Enter valid Remote Mac Address!"},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        log.clear();
        tunnel.RemoteHost = *c.host ? QString::fromUtf8(c.host) : QString(m_net + "7");
        tunnel.RemoteMAC = QString::fromUtf8(c.mac);
        EXPECT_FALSE(run(c.wake ? &RemoteHostCommands::WakeupRemoteHost1Click
                                : &RemoteHostCommands::ARPingRemoteHostClick))
            << c.text.toStdString();
        ASSERT_EQ(dialogs.asked().size(), 1) << c.text.toStdString();
        EXPECT_EQ(dialogs.asked().at(0).kind, c.kind);
        EXPECT_EQ(dialogs.asked().at(0).text, c.text);
        EXPECT_EQ(log, c.kind == Dialogs::Kind::Error ? QStringList{c.text} : QStringList());
    }
    EXPECT_EQ(keyQuestions, 0);  // no connection was made

    user.clear();
    tunnel.RemoteHost = m_net + "7";
    tunnel.RemoteMAC = QStringLiteral("00:24:1d:44:55:66");
    dialogs.clear();
    log.clear();
    logShown = false;
    EXPECT_FALSE(run(&RemoteHostCommands::WakeupRemoteHost1Click));
    EXPECT_FALSE(run(&RemoteHostCommands::ARPingRemoteHostClick));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(logShown);
    EXPECT_EQ(keyQuestions, 0);
}

}  // namespace
