// Extra SSH sessions of a busy forward, against the real sshd (its log shows every log-in and disconnect).
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "EchoServer.h"
#include "SshForward.h"
#include "SshdServer.h"
#include "SshdTestStart.h"
#include "TestSockets.h"

namespace {

// Connections that keep sending through the forward and check every byte that comes back, until stopped.
class BusyClients {
public:
    BusyClients(int port, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = connectLocal(port);
            if (fd < 0) {
                m_failed = true;
                continue;
            }
            m_threads.emplace_back([this, fd, i] { run(fd, i); });
        }
    }
    ~BusyClients() { stop(); }

    // Ends every connection (each finishes sending and reads the rest); true when all data came back intact.
    bool stop() {
        m_stop = true;
        for (auto& t : m_threads) {
            if (t.joinable())
                t.join();
        }
        return !m_failed;
    }

private:
    void run(int fd, int seed) {
        QByteArray chunk(64 * 1024, char('a' + seed % 26));
        QByteArray back(chunk.size(), 0);
        while (!m_stop) {
            bool ok = ::send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL) == chunk.size();
            qsizetype got = 0;
            while (ok && got < back.size()) {
                const ssize_t n = ::recv(fd, back.data() + got, size_t(back.size() - got), 0);
                ok = n > 0;
                got += ok ? n : 0;
            }
            if (!ok || back != chunk) {
                m_failed = true;
                break;
            }
        }
        ::close(fd);
    }

    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false};
};

template <typename Condition>
bool waitFor(Condition condition, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

class SessionLanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sshd.setLogLevel(QStringLiteral("INFO"));
        START_TEST_SSHD(m_sshd);
        ASSERT_NE(m_echo.port(), 0);
    }

    // A started forward that may use two sessions; every host-key check and event is counted.
    std::unique_ptr<SshForward> startForward() {
        ForwardSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = m_sshd.port();
        settings.user = SshdServer::userName();
        settings.password = SshdServer::password();
        settings.localPort = freeLocalPort();
        settings.destHost = QStringLiteral("127.0.0.1");
        settings.destPort = m_echo.port();
        settings.maxSessions = 2;
        auto forward = std::make_unique<SshForward>(settings);
        const HostKeyVerifier verify = [this](const QString&, ssh_key) {
            ++m_keyChecks;
            return Result::success();
        };
        const Result connected = forward->connectSession(verify);
        EXPECT_TRUE(connected) << connected.error().toStdString();
        EXPECT_TRUE(forward->listen());
        EXPECT_TRUE(forward->startRelay(
            [this](const ForwardEvent& e) {
                std::lock_guard lock(m_mutex);
                m_events << e.reason;
            },
            verify));
        return forward;
    }

    int logLines(const QString& pattern) const {
        return int(m_sshd.log().count(QRegularExpression(pattern)));
    }
    int logins() const { return logLines(QStringLiteral("Accepted password for ")); }
    int disconnects() const { return logLines(QStringLiteral("Disconnected from user ")); }

    SshdServer m_sshd;
    EchoServer m_echo;
    std::atomic<int> m_keyChecks{0};
    std::mutex m_mutex;
    QStringList m_events;
};

TEST_F(SessionLanesTest, BusyConnectionsOpenASecondSessionThatTakesNewOnesAndClosesWhenTheyEnd) {
    auto forward = startForward();
    const int port = forward->settings().localPort;
    ASSERT_EQ(logins(), 1);

    // A single busy connection is no reason for another log-in.
    {
        BusyClients one(port, 1);
        QThread::msleep(1500);
        EXPECT_EQ(forward->sessions(), 1);
        EXPECT_TRUE(one.stop());
    }
    EXPECT_EQ(logins(), 1);

    BusyClients busy(port, 16);
    ASSERT_TRUE(waitFor([&] { return forward->sessions() == 2; }, 15000)) << m_sshd.log().toStdString();
    EXPECT_EQ(logins(), 2) << m_sshd.log().toStdString();
    // New connections go to the session carrying fewer: every byte comes back through the second one too.
    for (int i = 0; i < 4; ++i) {
        const QByteArray data = randomBytes(512 * 1024 + i);
        bool ok = false;
        EXPECT_EQ(echoThrough(port, data, &ok), data);
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(busy.stop());

    // Idle again: the second session logs out; the first stays and carries on.
    EXPECT_TRUE(waitFor([&] { return forward->sessions() == 1; }, 15000));
    EXPECT_TRUE(waitFor([&] { return disconnects() == 1; }, 5000)) << m_sshd.log().toStdString();
    const QByteArray data = randomBytes(100000);
    EXPECT_EQ(echoThrough(port, data), data);
    EXPECT_EQ(logins(), 2);
    EXPECT_EQ(m_keyChecks.load(), 1) << "the second session asked about the host key again";
    std::lock_guard lock(m_mutex);
    EXPECT_TRUE(m_events.isEmpty()) << m_events.join(QLatin1Char('|')).toStdString();
}

TEST_F(SessionLanesTest, ALostSecondSessionIsReplacedQuietlyAndTheTunnelStaysUp) {
    auto forward = startForward();
    const int port = forward->settings().localPort;
    BusyClients busy(port, 16);
    ASSERT_TRUE(waitFor([&] { return forward->sessions() == 2; }, 15000)) << m_sshd.log().toStdString();

    m_sshd.killNewestConnection();  // the second session's server processes
    EXPECT_TRUE(waitFor([&] { return forward->sessions() == 1; }, 15000));
    // Still busy: another second session comes; the busy connections of the first never noticed.
    EXPECT_TRUE(waitFor([&] { return logins() == 3; }, 15000)) << m_sshd.log().toStdString();
    EXPECT_TRUE(waitFor([&] { return forward->sessions() == 2; }, 15000));
    EXPECT_TRUE(busy.stop());
    const QByteArray data = randomBytes(300000);
    EXPECT_EQ(echoThrough(port, data), data);
    EXPECT_EQ(m_keyChecks.load(), 1);
    std::lock_guard lock(m_mutex);
    EXPECT_TRUE(m_events.isEmpty()) << "the tunnel was told of a drop: " << m_events.join(QLatin1Char('|')).toStdString();
}

}  // namespace
