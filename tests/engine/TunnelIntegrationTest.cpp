// Tunnels against a real OpenSSH sshd on 127.0.0.1 and a local echo server as the destination.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <cerrno>
#include <cstring>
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

const QString kNotVerified =
    QStringLiteral("Host key not verified.\nPlease delete host key, restart application and try again.");

// "ssh-keygen -l -E md5" of a public key file: the fingerprint without "MD5:" and the bits.
std::pair<QString, QString> keygenFingerprint(const QString& publicKeyFile,
                                              const QString& hash = QStringLiteral("md5")) {
    QByteArray out;
    runProgram(QStringLiteral("ssh-keygen"),
               {QStringLiteral("-l"), QStringLiteral("-E"), hash, QStringLiteral("-f"), publicKeyFile}, {}, &out);
    const QStringList parts = QString::fromUtf8(out).split(QLatin1Char(' '));
    if (parts.size() < 2)
        return {};
    return {hash == QLatin1String("md5") ? parts.at(1).mid(4) : parts.at(1), parts.at(0)};
}

// The line that names a tunnel in its messages.
QString context(const TunnelRecord& t) {
    return QStringLiteral("Tunnel %1: SSH server 127.0.0.1:%2, local port %3.")
        .arg(t.TunnelName)
        .arg(t.SSHPort)
        .arg(t.LocalPort);
}
// The log line of a start that failed.
QString failedLine(const TunnelRecord& t, const QString& error) {
    return QStringLiteral("Tunnel %1 did not start (SSH server 127.0.0.1:%2, local port %3): %4")
        .arg(t.TunnelName)
        .arg(t.SSHPort)
        .arg(t.LocalPort)
        .arg(error);
}

class TunnelTest : public ::testing::Test {
protected:
    void SetUp() override {
        START_TEST_SSHD(m_sshd);
        ASSERT_NE(m_echo.port(), 0);
        restartProgram();
    }

    // What a restart of the program does to the engine: a new key store (loaded from the files) and
    // a new controller.
    void restartProgram() {
        m_controller.reset();
        m_keys = std::make_unique<HostKeyStore>(m_home.path());
        m_controller = std::make_unique<TunnelController>(*m_keys, m_ui);
    }

    TunnelRecord record(qint64 id, const QString& name, const QString& password = SshdServer::password()) const {
        TunnelRecord t = loopbackTunnel(name, m_sshd.port(), SshdServer::userName(), password, m_echo.port());
        t.ID = id;
        return t;
    }

    QString keyFile() const { return m_home.file(QStringLiteral("127.0.0.1.key")); }

    TempFolder m_home;
    SshdServer m_sshd;
    EchoServer m_echo;
    RecordingUi m_ui;
    std::unique_ptr<HostKeyStore> m_keys;
    std::unique_ptr<TunnelController> m_controller;
};

TEST_F(TunnelTest, ForwardCarriesDataBothWaysWithHalfClose) {
    const TunnelRecord t = record(7, QStringLiteral("alpha"));
    ASSERT_TRUE(m_controller->Start(t, 1)) << m_ui.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_ui.logs,
              QStringList({QStringLiteral("Starting tunnel alpha."), QStringLiteral("Tunnel alpha started.")}));
    EXPECT_TRUE(m_ui.errors.isEmpty());
    EXPECT_TRUE(m_controller->isRunning(7));

    // Larger than every window and buffer on the way, so back-pressure has to work; the sender finishes
    // first (half-close) and still gets everything back.
    const QByteArray big = randomBytes(6 * 1024 * 1024);
    bool ok = false;
    EXPECT_TRUE(echoThrough(t.LocalPort, big, &ok) == big);
    EXPECT_TRUE(ok);
    // Several connections at once, each intact.
    std::vector<std::thread> clients;
    std::atomic<int> intact{0};
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&, i] {
            const QByteArray data = randomBytes(200000 + i * 1000);
            if (echoThrough(t.LocalPort, data) == data)
                ++intact;
        });
    }
    for (auto& c : clients) c.join();
    EXPECT_EQ(intact.load(), 8);
    EXPECT_TRUE(echoThrough(t.LocalPort, QByteArray()).isEmpty());

    // The running client and forward are named after the ID and carry the running credentials.
    TunnelClient* client = m_controller->findClient(7);
    TunnelChannel* channel = m_controller->findChannel(7);
    ASSERT_TRUE(client && channel);
    EXPECT_EQ(client->objectName(), QStringLiteral("newtunnelNEW_7"));
    EXPECT_EQ(channel->objectName(), QStringLiteral("newChannel_7"));
    EXPECT_EQ(client->property("User").toString(), SshdServer::userName());
    EXPECT_EQ(channel->password(), SshdServer::password());
    EXPECT_EQ(channel->property("SourcePort").toInt(), t.LocalPort);
    EXPECT_EQ(m_ui.offUiThreadCalls, 0);
}

// A conversation: each message is sent whole and its echo awaited before the next, so the relay finds the
// local socket empty between turns and must take it up again; sizes around its buffer and the channel
// window make the echo arrive in several pieces.
TEST_F(TunnelTest, ConversationOnOneConnectionGoesBackAndForthTurnAfterTurn) {
    const TunnelRecord t = record(31, QStringLiteral("conversation"));
    ASSERT_TRUE(m_controller->Start(t, 1)) << m_ui.errors.join(QLatin1Char('|')).toStdString();
    const int fd = connectLocal(t.LocalPort);  // 20 s time-out on every call
    ASSERT_GE(fd, 0);
    for (const int size : {1, 64000, 131072, 131073, 300000, 7}) {
        const QByteArray message = randomBytes(size);
        ASSERT_EQ(::send(fd, message.constData(), size_t(size), MSG_NOSIGNAL), ssize_t(size));
        QByteArray back;
        char buffer[65536];
        while (back.size() < size) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            ASSERT_GT(n, 0) << "turn of " << size << " bytes: " << back.size() << " came back";
            back.append(buffer, n);
        }
        EXPECT_TRUE(back == message) << "turn of " << size << " bytes";
    }
    ::shutdown(fd, SHUT_WR);
    char rest[16];
    EXPECT_EQ(::recv(fd, rest, sizeof(rest), 0), 0);  // the echo server's end comes through
    ::close(fd);
}

TEST_F(TunnelTest, WrongPasswordFailsWithTheLibraryTextAndLeavesNoListener) {
    const TunnelRecord t = record(3, QStringLiteral("beta"), QStringLiteral("not-the-password"));
    EXPECT_FALSE(m_controller->Start(t, 1));
    ASSERT_EQ(m_ui.errors.size(), 1);
    EXPECT_TRUE(m_ui.errors.at(0).contains(QStringLiteral("Access denied"))) << m_ui.errors.at(0).toStdString();
    EXPECT_FALSE(m_ui.errors.at(0).contains(t.SSHPassword));
    EXPECT_TRUE(m_ui.errors.at(0).endsWith(QLatin1Char('\n') + context(t)));
    ASSERT_EQ(m_ui.logs.size(), 2);
    EXPECT_EQ(m_ui.logs.at(0), QStringLiteral("Starting tunnel beta."));
    EXPECT_TRUE(m_ui.logs.at(1).startsWith(failedLine(t, QString()))) << m_ui.logs.at(1).toStdString();
    EXPECT_FALSE(m_ui.logs.at(1).contains(t.SSHPassword));
    EXPECT_FALSE(isListening(t.LocalPort));
    EXPECT_FALSE(m_controller->findClient(3));
    EXPECT_FALSE(m_controller->findChannel(3));
    EXPECT_TRUE(m_controller->credentialsObtained());
}

TEST_F(TunnelTest, LocalPortTakenFailsWithTheSystemText) {
    const TunnelRecord t = record(4, QStringLiteral("gamma"));
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, quint16(t.LocalPort)));
    EXPECT_FALSE(m_controller->Start(t, 1));
    // The system's text first, then which tunnel and which port.
    EXPECT_EQ(m_ui.errors,
              QStringList({QString::fromLocal8Bit(std::strerror(EADDRINUSE)) + QLatin1Char('\n') + context(t)}));
    EXPECT_FALSE(m_controller->findClient(4));
    EXPECT_FALSE(m_controller->isRunning(4));
}

TEST_F(TunnelTest, FirstContactAsksAndStoresTheKeyLaterStartsAskNothing) {
    const TunnelRecord t = record(5, QStringLiteral("delta"));
    ASSERT_TRUE(m_controller->Start(t, 1));
    ASSERT_EQ(m_ui.questions.size(), 1);
    const auto [fingerprint, bits] = keygenFingerprint(m_sshd.hostKeyFile() + QStringLiteral(".pub"));
    const QString sha256 =
        keygenFingerprint(m_sshd.hostKeyFile() + QStringLiteral(".pub"), QStringLiteral("sha256")).first;
    ASSERT_FALSE(fingerprint.isEmpty());
    ASSERT_TRUE(sha256.startsWith(QStringLiteral("SHA256:")));
    EXPECT_EQ(m_ui.questions.at(0), QStringLiteral("The authenticity of server can not be verified.\n"
                                                   "%4\n"
                                                   "Fingerprint for the key received from server: %1.\n"
                                                   "SHA-256 fingerprint: %3.\n"
                                                   "Key length: %2 bits.\n"
                                                   "Are you sure you want to continue connecting?")
                                        .arg(fingerprint, bits, sha256, context(t)));
    EXPECT_EQ(bits, QStringLiteral("2048"));
    ASSERT_TRUE(QFile::exists(keyFile()));

    ASSERT_TRUE(m_controller->Stop(t));
    ASSERT_TRUE(m_controller->Start(t, 1));
    restartProgram();
    ASSERT_TRUE(m_controller->Start(t, 1));
    EXPECT_EQ(m_ui.questions.size(), 1);
    EXPECT_TRUE(m_ui.errors.isEmpty());
}

TEST_F(TunnelTest, CancelOfTheKeyQuestionGivesTheDeleteAndRestartMessage) {
    m_ui.hostKeyAnswers = {false};
    const TunnelRecord t = record(6, QStringLiteral("epsilon"));
    EXPECT_FALSE(m_controller->Start(t, 1));
    EXPECT_EQ(m_ui.questions.size(), 1);
    EXPECT_EQ(m_ui.errors, QStringList({kNotVerified + QLatin1Char('\n') + context(t)}));
    EXPECT_FALSE(QFile::exists(keyFile()));
    EXPECT_FALSE(isListening(t.LocalPort));
    EXPECT_EQ(m_ui.offUiThreadCalls, 0);
}

TEST_F(TunnelTest, ChangedServerKeyIsRefusedWithBothFingerprintsUntilTheKeyIsDeleted) {
    const TunnelRecord t = record(8, QStringLiteral("zeta"));
    ASSERT_TRUE(m_controller->Start(t, 1));
    ASSERT_TRUE(m_controller->Stop(t));
    const QByteArray stored = [&] {
        QFile f(keyFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    ASSERT_TRUE(m_sshd.start(true).isEmpty());
    EXPECT_FALSE(m_controller->Start(t, 1));
    const QString storedSha =
        keygenFingerprint(m_sshd.hostKeyFile() + QStringLiteral(".pub"), QStringLiteral("sha256")).first;
    const QString presentedSha =
        keygenFingerprint(m_sshd.hostKeyFile(true) + QStringLiteral(".pub"), QStringLiteral("sha256")).first;
    EXPECT_EQ(
        m_ui.errors,
        QStringList({kNotVerified +
                     QStringLiteral("\nThe server 127.0.0.1 presented a different key than the one stored for it.\n"
                                    "Stored key: %1\nPresented key: %2\n")
                         .arg(storedSha, presentedSha) +
                     context(t)}));
    EXPECT_EQ(m_ui.questions.size(), 1);
    EXPECT_FALSE(isListening(t.LocalPort));
    QFile f(keyFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stored);
    f.close();

    // Delete host key forgets the key in memory too: the next start asks again, without a restart.
    EXPECT_TRUE(m_controller->Deletehostkey(t));
    EXPECT_EQ(m_ui.informations,
              QStringList({QStringLiteral("Host key deleted successful.\nRestart application and try again.")}));
    EXPECT_FALSE(QFile::exists(keyFile()));
    EXPECT_TRUE(m_controller->Start(t, 1));
    EXPECT_EQ(m_ui.errors.size(), 1);
    ASSERT_EQ(m_ui.questions.size(), 2);
    EXPECT_TRUE(m_ui.questions.at(1).contains(QStringLiteral("Key length: 256 bits.")));
    EXPECT_TRUE(m_ui.questions.at(1).contains(QStringLiteral("SHA-256 fingerprint: %1.").arg(presentedSha)));
    // The new key is the one kept, on disk and after a restart.
    ASSERT_TRUE(m_controller->Stop(t));
    restartProgram();
    EXPECT_TRUE(m_controller->Start(t, 1));
    EXPECT_EQ(m_ui.questions.size(), 2);
}

TEST_F(TunnelTest, StartAllStartsEnabledRowsWithCredentialsAndSkipsTheRest) {
    const QList<TunnelRecord> rows = {record(1, QStringLiteral("one")), record(2, QStringLiteral("two"), QString()),
                                      record(3, QStringLiteral("three")), [&] {
                                          TunnelRecord off = record(4, QStringLiteral("four"));
                                          off.Enable = 0;
                                          return off;
                                      }()};
    EXPECT_TRUE(m_controller->StartAll(rows));
    EXPECT_EQ(m_controller->runningIds(), QList<qint64>({1, 3}));
    EXPECT_TRUE(m_ui.errors.isEmpty());
    EXPECT_EQ(m_ui.logs,
              QStringList({QStringLiteral("Starting all tunnels."), QStringLiteral("All tunnels started.")}));
    EXPECT_EQ(m_controller->toolbar(), (TunnelController::Toolbar{false, true, true}));
    const QByteArray data = randomBytes(100000);
    EXPECT_TRUE(echoThrough(rows[0].LocalPort, data) == data);
    EXPECT_TRUE(echoThrough(rows[2].LocalPort, data) == data);
    EXPECT_FALSE(isListening(rows[1].LocalPort));
    EXPECT_FALSE(isListening(rows[3].LocalPort));

    EXPECT_TRUE(m_controller->StopAll());
    EXPECT_TRUE(m_controller->runningIds().isEmpty());
    EXPECT_EQ(m_controller->toolbar(), (TunnelController::Toolbar{true, false, false}));
    EXPECT_EQ(m_ui.logs.mid(2),
              QStringList({QStringLiteral("Stopping all tunnels."), QStringLiteral("All tunnels stopped.")}));
}

TEST_F(TunnelTest, StartAllWhoseLastTunnelFailsShowsOneErrorAndLogsNoStartedLine) {
    const TunnelRecord good = record(1, QStringLiteral("one"));
    const TunnelRecord bad = record(2, QStringLiteral("two"), QStringLiteral("wrong"));
    EXPECT_FALSE(m_controller->StartAll({bad, good, bad}));
    EXPECT_EQ(m_ui.errors.size(), 2);
    EXPECT_EQ(m_controller->runningIds(), QList<qint64>({1}));
    ASSERT_EQ(m_ui.logs.size(), 3);
    EXPECT_EQ(m_ui.logs.at(0), QStringLiteral("Starting all tunnels."));
    EXPECT_TRUE(m_ui.logs.at(2).startsWith(failedLine(bad, QString())));
    EXPECT_EQ(m_controller->toolbar(), (TunnelController::Toolbar{false, true, true}));
}

TEST_F(TunnelTest, RestartWhoseNewStartFailsLogsNoStartedLine) {
    TunnelRecord t = record(9, QStringLiteral("eta"));
    ASSERT_TRUE(m_controller->Start(t, 2));
    EXPECT_EQ(m_controller->toolbar(), (TunnelController::Toolbar{true, false, true}));
    m_ui.logs.clear();
    t.SSHPassword = QStringLiteral("changed-meanwhile");
    EXPECT_FALSE(m_controller->Restart(t));
    EXPECT_EQ(m_ui.logs.mid(0, 3),
              QStringList({QStringLiteral("Stopping tunnel eta."), QStringLiteral("Tunnel eta stopped."),
                           QStringLiteral("Starting tunnel eta.")}));
    ASSERT_EQ(m_ui.logs.size(), 4);
    EXPECT_TRUE(m_ui.logs.at(3).startsWith(failedLine(t, QString())));
    EXPECT_EQ(m_ui.errors.size(), 1);
    EXPECT_FALSE(m_controller->isRunning(9));
    EXPECT_FALSE(isListening(t.LocalPort));
}

TEST_F(TunnelTest, StoppingClosesConnectionsAndFreesThePortForAnImmediateRestart) {
    const TunnelRecord t = record(10, QStringLiteral("theta"));
    ASSERT_TRUE(m_controller->Start(t, 1));
    // A connection that is open while the tunnel stops.
    const int open = connectLocal(t.LocalPort);
    ASSERT_GE(open, 0);
    ASSERT_EQ(::send(open, "ping", 4, 0), 4);
    char buf[16];
    ASSERT_EQ(::recv(open, buf, sizeof(buf), 0), 4);

    ASSERT_TRUE(m_controller->Stop(t));
    EXPECT_LE(::recv(open, buf, sizeof(buf), 0), 0);  // closed by the stop
    ::close(open);
    EXPECT_EQ(m_controller->toolbar(), (TunnelController::Toolbar{true, false, false}));
    EXPECT_EQ(m_ui.logs.mid(2),
              QStringList({QStringLiteral("Stopping tunnel theta."), QStringLiteral("Tunnel theta stopped.")}));
    {
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, quint16(t.LocalPort)));
    }
    ASSERT_TRUE(m_controller->Start(t, 1));
    ASSERT_TRUE(m_controller->Restart(t));
    const QByteArray data = randomBytes(50000);
    EXPECT_TRUE(echoThrough(t.LocalPort, data) == data);
    EXPECT_TRUE(m_ui.errors.isEmpty());
}

TEST_F(TunnelTest, CancelledCredentialsAbandonTheStartSilently) {
    m_ui.credentialsGiven = false;
    const TunnelRecord t = record(11, QStringLiteral("iota"));
    EXPECT_FALSE(m_controller->Start(t, 1));
    EXPECT_EQ(m_ui.logs, QStringList({QStringLiteral("Starting tunnel iota.")}));
    EXPECT_TRUE(m_ui.errors.isEmpty());
    EXPECT_TRUE(m_ui.questions.isEmpty());
    EXPECT_FALSE(m_controller->credentialsObtained());
}

TEST_F(TunnelTest, StopAllWhileATunnelConnectsAbandonsThatStart) {
    const TunnelRecord t = record(12, QStringLiteral("kappa"));
    m_ui.whileAsking = [&] { EXPECT_TRUE(m_controller->DeleteAlltunnel()); };
    EXPECT_FALSE(m_controller->Start(t, 1));
    EXPECT_TRUE(m_ui.errors.isEmpty());
    EXPECT_FALSE(m_controller->findClient(12));
    EXPECT_FALSE(isListening(t.LocalPort));
    m_ui.whileAsking = nullptr;
    EXPECT_TRUE(m_controller->Start(t, 1));
}

// A server that never answers: Stop All while it connects gives the connect up at once (its socket closed,
// no time-out waited out, no message) and the walk starts nothing more.
TEST_F(TunnelTest, StopAllCancelsAConnectToASilentServerAndEndsTheWalk) {
    SilentPort first, second;
    TunnelRecord a = record(21, QStringLiteral("mu")), b = record(22, QStringLiteral("nu"));
    a.SSHPort = first.port();
    b.SSHPort = second.port();
    QList<int> states;
    QObject::connect(m_controller.get(), &TunnelController::stateChanged, [&](qint64 id, int state) {
        states << state;
        if (id == 21 && state == TunnelController::Connecting) {
            QMetaObject::invokeMethod(
                m_controller.get(),
                [&] {
                    // Once the connection has reached the server (which then says nothing).
                    QDeadlineTimer reached(4000);
                    while (first.connections() == 0 && !reached.hasExpired()) {
                        QThread::msleep(5);
                    }
                    EXPECT_TRUE(m_controller->isConnecting());
                    EXPECT_EQ(m_controller->connectingId(), 21);
                    EXPECT_FALSE(m_controller->Start(a, 2));  // refused: a command runs
                    EXPECT_TRUE(m_controller->StopAll());
                },
                Qt::QueuedConnection);
        }
    });
    EXPECT_FALSE(m_controller->StartAll({a, b, record(23, QStringLiteral("xi"))}));
    EXPECT_EQ(states, QList<int>({TunnelController::Connecting, TunnelController::Stopped}));
    EXPECT_FALSE(m_controller->busy());
    EXPECT_FALSE(m_controller->isConnecting());
    EXPECT_TRUE(m_ui.errors.isEmpty());
    EXPECT_TRUE(m_ui.questions.isEmpty());
    EXPECT_EQ(m_ui.logs, QStringList({QStringLiteral("Starting all tunnels."), QStringLiteral("Stopping all tunnels."),
                                      QStringLiteral("All tunnels stopped.")}));
    EXPECT_EQ(first.connections(), 1);
    EXPECT_TRUE(first.allClosedByClient());
    EXPECT_EQ(second.connections(), 0);
    EXPECT_TRUE(m_controller->runningIds().isEmpty());
    EXPECT_EQ(m_controller->toolbar(), (TunnelController::Toolbar{true, false, false}));

    // Without a cancel the same server fails by the time-out, and the message names the tunnel.
    m_ui.logs.clear();
    EXPECT_FALSE(m_controller->Start(b, 1));
    EXPECT_EQ(m_ui.errors, QStringList({QStringLiteral("Timeout connecting to 127.0.0.1\n") + context(b)}));
    EXPECT_EQ(m_ui.logs.value(1), failedLine(b, QStringLiteral("Timeout connecting to 127.0.0.1")));
    EXPECT_TRUE(second.allClosedByClient());
}

TEST_F(TunnelTest, ATunnelWhoseServerWentAwayStillStopsAndStartsAgain) {
    const TunnelRecord t = record(13, QStringLiteral("lambda"));
    ASSERT_TRUE(m_controller->Start(t, 1));
    m_sshd.stop();
    // The tunnel still counts as running; a connection through it is closed without data.
    bool ok = false;
    EXPECT_TRUE(echoThrough(t.LocalPort, QByteArrayLiteral("hello"), &ok).isEmpty());
    EXPECT_TRUE(m_controller->isRunning(13));
    EXPECT_TRUE(m_controller->Stop(t));
    ASSERT_TRUE(m_sshd.start().isEmpty());
    ASSERT_TRUE(m_controller->Start(t, 1));
    EXPECT_TRUE(echoThrough(t.LocalPort, QByteArrayLiteral("hello")) == QByteArrayLiteral("hello"));
}

}  // namespace

// Clients that give up in the middle of a download (their connections reset) while the server still sends:
// what arrives for their channels afterwards must not reach them, and the tunnel goes on. Several rounds of
// eight at once, so memory they leave is soon used again.
TEST_F(TunnelTest, ClientsResetInTheMiddleOfADownloadLeaveTheTunnelWorking) {
    const TunnelRecord t = record(32, QStringLiteral("resets"));
    ASSERT_TRUE(m_controller->Start(t, 1)) << m_ui.errors.join(QLatin1Char('|')).toStdString();
    const QByteArray data = randomBytes(4 * 1024 * 1024);
    for (int round = 0; round < 6; ++round) {
        std::vector<int> fds;
        for (int i = 0; i < 8; ++i) {
            const int fd = connectLocal(t.LocalPort);
            ASSERT_GE(fd, 0);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            fds.push_back(fd);
        }
        // Send while reading (so neither side waits for the other) until a part has come back on each.
        std::vector<qsizetype> sent(fds.size()), got(fds.size());
        char buffer[65536];
        for (size_t i = 0; i < fds.size(); ++i) {
            while (got[i] < 512 * 1024) {
                pollfd p{fds[i], short(POLLIN | (sent[i] < data.size() ? POLLOUT : 0)), 0};
                ASSERT_EQ(::poll(&p, 1, 20000), 1) << "stalled after " << got[i] << " bytes back";
                if (p.revents & POLLOUT) {
                    const ssize_t n =
                        ::send(fds[i], data.constData() + sent[i], size_t(data.size() - sent[i]), MSG_NOSIGNAL);
                    sent[i] += n > 0 ? n : 0;
                }
                if (p.revents & POLLIN) {
                    const ssize_t n = ::recv(fds[i], buffer, sizeof(buffer), 0);
                    ASSERT_GT(n, 0);
                    got[i] += n;
                }
            }
        }
        for (const int fd : fds) {
            const linger reset{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
            ::close(fd);
        }
    }
    const QByteArray last = randomBytes(1024 * 1024);
    bool ok = false;
    EXPECT_TRUE(echoThrough(t.LocalPort, last, &ok) == last);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(m_controller->isRunning(32));
}
