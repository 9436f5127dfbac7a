// Tunnels whose server goes away, stops answering or comes back changed: a real OpenSSH sshd on 127.0.0.1
// that the tests kill, stop and start again on the same port.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <atomic>
#include <functional>
#include <memory>

#include "EchoServer.h"
#include "HostKeyStore.h"
#include "RecordingUi.h"
#include "SshdServer.h"
#include "SshdTestStart.h"
#include "TempFolder.h"
#include "TestSockets.h"
#include "TunnelController.h"

namespace {

using State = TunnelController::State;

// Keep-alive of the tests: one request a second, three seconds without an answer.
constexpr int kInterval = 1;
constexpr int kCount = 3;

// The system's clocks, with the boot clock ahead of the monotonic one by g_sleptMs more than it is: how the
// clocks read after the machine slept that long.
std::atomic<qint64> g_sleptMs{0};
void clocksAfterSleep(timespec& monotonic, timespec& boot) {
    ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    const qint64 ns = qint64(boot.tv_nsec) + (g_sleptMs % 1000) * 1000000;
    boot.tv_sec += time_t(g_sleptMs / 1000 + ns / 1000000000);
    boot.tv_nsec = long(ns % 1000000000);
}

class TunnelReconnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        START_TEST_SSHD(m_sshd);
        ASSERT_NE(m_echo.port(), 0);
        m_keys = std::make_unique<HostKeyStore>(m_home.path());
        m_controller = std::make_unique<TunnelController>(*m_keys, m_ui);
        TunnelController::Supervision supervision;
        supervision.keepAliveSeconds = kInterval;
        supervision.keepAliveCount = kCount;
        m_controller->setSupervision(supervision);
        QObject::connect(m_controller.get(), &TunnelController::stateChanged,
                         [this](qint64, int state) { m_states << state; });
    }

    void TearDown() override {
        m_sshd.signalSessions(SIGCONT);
        m_controller.reset();
        SshForward::setClockReader(nullptr);
        g_sleptMs = 0;
    }

    TunnelRecord record(qint64 id, const QString& name) const {
        TunnelRecord t =
            loopbackTunnel(name, m_sshd.port(), SshdServer::userName(), SshdServer::password(), m_echo.port());
        t.ID = id;
        return t;
    }

    // Runs the event loop until `done` or the time is up; the result of `done`.
    static bool waitUntil(const std::function<bool()>& done, int ms) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        return done();
    }
    bool waitForState(qint64 id, State state, int ms = 30000) {
        return waitUntil([&] { return m_controller->status(id).state == state; }, ms);
    }

    QByteArray keyFileContents() const {
        QFile f(m_home.file(QStringLiteral("127.0.0.1.key")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The log lines that start with one of the prefixes, in order.
    QStringList logsStartingWith(const QStringList& prefixes) const {
        QStringList found;
        for (const QString& line : m_ui.logs) {
            for (const QString& p : prefixes) {
                if (line.startsWith(p)) {
                    found << line;
                    break;
                }
            }
        }
        return found;
    }

    TempFolder m_home;
    SshdServer m_sshd;
    EchoServer m_echo;
    RecordingUi m_ui;
    std::unique_ptr<HostKeyStore> m_keys;
    std::unique_ptr<TunnelController> m_controller;
    QList<int> m_states;
};

// sshd dies: the tunnel keeps its port while it reconnects, a connection made meanwhile waits, and once sshd
// is back on the same port the tunnel carries data again without any command.
TEST_F(TunnelReconnectTest, KilledServerIsReconnectedWhileTheListenerHoldsThePort) {
    const TunnelRecord t = record(31, QStringLiteral("rho"));
    ASSERT_TRUE(m_controller->Start(t, 1));
    const QByteArray before = randomBytes(100000);
    ASSERT_TRUE(echoThrough(t.LocalPort, before) == before);

    m_sshd.kill();
    ASSERT_TRUE(waitForState(31, State::Reconnecting)) << m_ui.logs.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_controller->isRunning(31));
    {
        QTcpServer other;
        EXPECT_FALSE(other.listen(QHostAddress::LocalHost, quint16(t.LocalPort)));
    }
    // Made during the outage: carried once the session is back.
    const int waiting = connectLocal(t.LocalPort);
    ASSERT_GE(waiting, 0);
    ASSERT_TRUE(m_sshd.start().isEmpty());
    bool ok = false;
    const QByteArray data = randomBytes(300000);
    QByteArray echoed;
    std::thread client([&] { echoed = exchange(waiting, data, &ok); });
    EXPECT_TRUE(waitForState(31, State::Running));
    client.join();
    ::close(waiting);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(echoed == data);
    EXPECT_TRUE(echoThrough(t.LocalPort, before) == before);

    // The log tells the story in order: dropped, each attempt, back.
    const QStringList story =
        logsStartingWith({QStringLiteral("Tunnel rho dropped: "), QStringLiteral("Tunnel rho: reconnecting, attempt "),
                          QStringLiteral("Tunnel rho reconnected.")});
    ASSERT_GE(story.size(), 3) << m_ui.logs.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(story.first().startsWith(QStringLiteral("Tunnel rho dropped: ")));
    for (int i = 1; i < story.size() - 1; ++i) {
        EXPECT_TRUE(story.at(i).startsWith(QStringLiteral("Tunnel rho: reconnecting, attempt %1 in ").arg(i)))
            << story.at(i).toStdString();
    }
    EXPECT_EQ(story.last(), QStringLiteral("Tunnel rho reconnected."));
    EXPECT_EQ(m_states.first(), State::Connecting);
    EXPECT_EQ(m_states.last(), State::Running);
    EXPECT_TRUE(m_states.contains(State::Reconnecting));
    EXPECT_TRUE(m_ui.errors.isEmpty());
    EXPECT_TRUE(m_ui.questions.size() == 1);  // the first start only
    EXPECT_EQ(m_ui.offUiThreadCalls, 0);
}

// A server that stops answering while its connection stays open is found by the keep-alive within
// interval x count (and a margin for a loaded machine), and the tunnel comes back.
TEST_F(TunnelReconnectTest, SilentServerIsFoundByTheKeepAliveAndReconnected) {
    const TunnelRecord t = record(32, QStringLiteral("sigma"));
    ASSERT_TRUE(m_controller->Start(t, 1));
    // Idle for longer than the interval first: answered keep-alives keep the tunnel up.
    QThread::msleep(kInterval * kCount * 1000 + 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_controller->status(32).state, State::Running);
    EXPECT_TRUE(logsStartingWith({QStringLiteral("Tunnel sigma dropped")}).isEmpty());

    m_sshd.signalSessions(SIGSTOP);
    EXPECT_TRUE(waitForState(32, State::Reconnecting, (kInterval * kCount + 7) * 1000));
    EXPECT_EQ(logsStartingWith({QStringLiteral("Tunnel sigma dropped: ")}),
              QStringList({QStringLiteral("Tunnel sigma dropped: No answer to the keep-alive")}));
    // sshd itself still takes connections: the new session comes up while the old one is stopped.
    EXPECT_TRUE(waitForState(32, State::Running));
    m_sshd.signalSessions(SIGCONT);
    const QByteArray data = randomBytes(100000);
    EXPECT_TRUE(echoThrough(t.LocalPort, data) == data);
}

// After a resume from suspend the tunnel asks its server at once and gives it one interval for the answer:
// a server that stopped answering meanwhile is found after about one interval, where the keep-alive alone
// would wait interval x count (here 400 s). A server that answers keeps the tunnel up.
TEST_F(TunnelReconnectTest, ResumeFromSuspendChecksTheSessionAtOnce) {
    constexpr int kLongInterval = 4;
    TunnelController::Supervision supervision = m_controller->supervision();
    supervision.keepAliveSeconds = kLongInterval;
    supervision.keepAliveCount = 100;
    m_controller->setSupervision(supervision);
    SshForward::setClockReader(&clocksAfterSleep);
    const TunnelRecord t = record(36, QStringLiteral("psi"));
    ASSERT_TRUE(m_controller->Start(t, 1));

    g_sleptMs += 60000;  // a minute asleep, the server still there
    waitUntil([] { return false; }, (kLongInterval + 2) * 1000);
    EXPECT_EQ(m_controller->status(36).state, State::Running);
    EXPECT_TRUE(logsStartingWith({QStringLiteral("Tunnel psi dropped")}).isEmpty());

    m_sshd.signalSessions(SIGSTOP);
    g_sleptMs += 60000;
    // An interval and a wide margin for a loaded machine, far below interval x count.
    ASSERT_TRUE(waitForState(36, State::Reconnecting, (kLongInterval + 20) * 1000))
        << m_controller->status(36).error.toStdString();
    EXPECT_EQ(logsStartingWith({QStringLiteral("Tunnel psi dropped: ")}),
              QStringList({QStringLiteral("Tunnel psi dropped: No answer to the keep-alive")}));
    // sshd's listener was not stopped: the new session comes up while the old one sleeps.
    EXPECT_TRUE(waitForState(36, State::Running));
    m_sshd.signalSessions(SIGCONT);
    const QByteArray data = randomBytes(100000);
    EXPECT_TRUE(echoThrough(t.LocalPort, data) == data);
}

// A server that comes back changed ends the tunnel (Failed) after one try: no question, no new key, no
// hammering, and the port is free again.
TEST_F(TunnelReconnectTest, ServerThatComesBackChangedEndsTheTunnel) {
    struct Case {
        const char* name;
        bool otherKey;
        QString config;
        QString error;  // the start of the tunnel's error
    };
    const Case cases[] = {
        {"changed host key", true, QString(),
         QStringLiteral("Host key not verified.\nPlease delete host key, restart application and try again.\n"
                        "The server 127.0.0.1 presented a different key than the one stored for it.")},
        {"user refused", false, QStringLiteral("DenyUsers ") + SshdServer::userName(), QStringLiteral("Access denied")},
    };
    qint64 id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_sshd.start().isEmpty());
        const TunnelRecord t = record(++id, QStringLiteral("tau"));
        ASSERT_TRUE(m_controller->Start(t, 1));
        const QByteArray stored = keyFileContents();
        ASSERT_FALSE(stored.isEmpty());
        m_ui.logs.clear();
        const qsizetype questions = m_ui.questions.size();

        m_sshd.kill();
        ASSERT_TRUE(m_sshd.start(c.otherKey, c.config).isEmpty());
        ASSERT_TRUE(waitForState(id, State::Failed)) << m_ui.logs.join(QLatin1Char('|')).toStdString();
        const TunnelController::Status status = m_controller->status(id);
        EXPECT_TRUE(status.error.startsWith(c.error)) << status.error.toStdString();
        EXPECT_FALSE(status.error.contains(t.SSHPassword));
        EXPECT_FALSE(m_controller->isRunning(id));
        EXPECT_FALSE(isListening(t.LocalPort));
        EXPECT_EQ(m_ui.questions.size(), questions);
        EXPECT_TRUE(m_ui.errors.isEmpty());
        EXPECT_EQ(keyFileContents(), stored);
        const QStringList failed = logsStartingWith({QStringLiteral("Tunnel tau failed: ")});
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(m_ui.logs.last(), failed.first());
        // Nothing more is tried once it failed.
        const qsizetype lines = m_ui.logs.size();
        waitUntil([] { return false; }, 1500);
        EXPECT_EQ(m_ui.logs.size(), lines);
        // Stop clears the failure.
        EXPECT_TRUE(m_controller->Stop(t));
        EXPECT_EQ(m_controller->status(id).state, State::Stopped);
        ASSERT_TRUE(m_keys->deleteKeyFile(QStringLiteral("127.0.0.1")));
    }
}

// Stop during the back-off ends the loop at once and frees the port; nothing of the loop comes after.
TEST_F(TunnelReconnectTest, StopDuringTheBackOffStopsAtOnceAndFreesThePort) {
    const TunnelRecord t = record(33, QStringLiteral("upsilon"));
    ASSERT_TRUE(m_controller->Start(t, 1));
    m_sshd.kill();
    // A few attempts have failed: the back-off is a few seconds long now.
    ASSERT_TRUE(waitUntil([&] { return m_controller->status(33).attempt >= 3; }, 30000));
    m_ui.logs.clear();
    EXPECT_TRUE(m_controller->Stop(t));
    EXPECT_EQ(m_controller->status(33).state, State::Stopped);
    EXPECT_FALSE(m_controller->isRunning(33));
    {
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, quint16(t.LocalPort)));
    }
    ASSERT_TRUE(m_sshd.start().isEmpty());
    waitUntil([] { return false; }, 2500);
    EXPECT_EQ(m_ui.logs,
              QStringList({QStringLiteral("Stopping tunnel upsilon."), QStringLiteral("Tunnel upsilon stopped.")}));
    EXPECT_EQ(m_states.last(), State::Stopped);
    EXPECT_FALSE(isListening(t.LocalPort));
}

// With reconnecting off for a tunnel, a drop ends it: Failed, the port freed, and a new start works.
TEST_F(TunnelReconnectTest, TunnelWithReconnectOffGivesUpAndStartsAgainLater) {
    TunnelController::Supervision supervision = m_controller->supervision();
    supervision.noReconnect = {34};
    m_controller->setSupervision(supervision);
    const TunnelRecord t = record(34, QStringLiteral("phi"));
    const TunnelRecord other = record(35, QStringLiteral("chi"));
    ASSERT_TRUE(m_controller->Start(t, 2));
    ASSERT_TRUE(m_controller->Start(other, 2));
    m_sshd.kill();
    ASSERT_TRUE(waitForState(34, State::Failed));
    const QStringList story = logsStartingWith({QStringLiteral("Tunnel phi")});
    ASSERT_EQ(story.size(), 3) << story.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(story.at(1).startsWith(QStringLiteral("Tunnel phi dropped: ")));
    EXPECT_EQ(story.at(2), QStringLiteral("Tunnel phi failed: Reconnecting is off"));
    EXPECT_TRUE(m_controller->status(34).error.startsWith(QStringLiteral("Reconnecting is off\n")));
    EXPECT_FALSE(isListening(t.LocalPort));
    EXPECT_TRUE(waitForState(35, State::Reconnecting));
    EXPECT_EQ(m_controller->countIn(State::Failed), 1);
    EXPECT_EQ(m_controller->countIn(State::Reconnecting), 1);

    ASSERT_TRUE(m_sshd.start().isEmpty());
    ASSERT_TRUE(m_controller->Start(t, 2));
    EXPECT_TRUE(echoThrough(t.LocalPort, QByteArrayLiteral("hello")) == QByteArrayLiteral("hello"));
    EXPECT_TRUE(waitForState(35, State::Running));
    EXPECT_EQ(m_controller->countIn(State::Running), 2);
}

// Whether a tunnel comes back is asked when it drops and before each further attempt, so a change reaches
// tunnels that run already: on for tunnels started with it off, off for one that is reconnecting (it gives
// up at its next attempt and frees its port).
TEST_F(TunnelReconnectTest, ReconnectSettingReachesRunningTunnels) {
    TunnelController::Supervision supervision = m_controller->supervision();
    supervision.reconnect = false;
    m_controller->setSupervision(supervision);
    const TunnelRecord t = record(37, QStringLiteral("omega"));
    const TunnelRecord other = record(38, QStringLiteral("kappa"));
    ASSERT_TRUE(m_controller->Start(t, 2));
    ASSERT_TRUE(m_controller->Start(other, 2));
    supervision.reconnect = true;
    supervision.noReconnect = {38};
    m_controller->setSupervision(supervision);

    m_sshd.kill();
    ASSERT_TRUE(waitForState(37, State::Reconnecting)) << m_controller->status(37).error.toStdString();
    ASSERT_TRUE(waitForState(38, State::Failed)) << m_controller->status(38).error.toStdString();
    EXPECT_TRUE(m_controller->status(38).error.startsWith(QStringLiteral("Reconnecting is off\n")));
    EXPECT_FALSE(isListening(other.LocalPort));
    EXPECT_TRUE(isListening(t.LocalPort));

    supervision.noReconnect = {37, 38};
    m_controller->setSupervision(supervision);
    ASSERT_TRUE(waitForState(37, State::Failed)) << m_controller->status(37).error.toStdString();
    EXPECT_TRUE(m_controller->status(37).error.startsWith(QStringLiteral("Reconnecting is off\n")));
    EXPECT_FALSE(isListening(t.LocalPort));
    const QStringList story = logsStartingWith({QStringLiteral("Tunnel omega")});
    ASSERT_FALSE(story.isEmpty());
    EXPECT_EQ(story.last(), QStringLiteral("Tunnel omega failed: Reconnecting is off"));
    EXPECT_EQ(logsStartingWith({QStringLiteral("Tunnel kappa: reconnecting")}), QStringList());
}

}  // namespace
