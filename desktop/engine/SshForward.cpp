#include "SshForward.h"
#include "ForwardRelay.h"
#include "SessionLanes.h"
#include "SshSessionOptions.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString sessionError(ssh_session session, const QString& fallback) {
    const QString text = QString::fromUtf8(ssh_get_error(session)).trimmed();
    return text.isEmpty() ? fallback : text;
}

}  // namespace

void SshForward::setClockReader(ClockReader reader) {
    ForwardRelay::setClockReader(reader);
}


bool cpuHasAes() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes");
#else
    return false;
#endif
}

SshForward::SshForward(const ForwardSettings& settings) : m_settings(settings) {}

SshForward::~SshForward() {
    stop();
}

Result SshForward::connectSession(const HostKeyVerifier& verify) {
    m_lastConnectFatal = false;
    if (m_session) {
        return Result::failure(QStringLiteral("Already connected"));
    }
    if (m_cancelled || m_stopping) {
        return Result::failure(cancelledText());
    }
    m_session = ssh_new();
    if (!m_session) {
        return Result::failure(tr("Cannot create an SSH session"));
    }
    SshSessionOptions{m_settings.host, m_settings.port, m_settings.user, m_settings.timeoutSeconds, {}}.apply(m_session);
    const auto limit = std::chrono::seconds(qMax(1, m_settings.timeoutSeconds));
    const QString timedOut = tr("Timeout connecting to %1").arg(m_settings.host);

    // The connection and the key exchange.
    ssh_set_blocking(m_session, 0);
    auto deadline = std::chrono::steady_clock::now() + limit;
    int rc = SSH_AGAIN;
    while ((rc = ssh_connect(m_session)) == SSH_AGAIN) {
        if (std::chrono::steady_clock::now() >= deadline) {
            dropSession();
            return Result::failure(timedOut);
        }
        if (!waitSlice()) {
            dropSession();
            return Result::failure(cancelledText());
        }
    }
    if (rc != SSH_OK) {
        const Result failed = Result::failure(sessionError(m_session, tr("Cannot connect")));
        dropSession();
        return failed;
    }
    ssh_key key = nullptr;
    Result checked = Result::failure(QStringLiteral("Host key not verified"));
    if (ssh_get_server_publickey(m_session, &key) == SSH_OK && key) {
        checked = verify ? verify(m_settings.host, key) : Result::failure(QStringLiteral("Host key not verified"));
        m_hostKey = checked ? SessionLanes::keyText(key) : QByteArray();
        ssh_key_free(key);
    }
    if (m_cancelled || m_stopping) {
        checked = Result::failure(cancelledText());
    } else if (!checked) {
        m_lastConnectFatal = true;
    }
    if (!checked) {
        dropSession();
        return checked;
    }

    // The log-in. The time-out counts from the last answer of the user.
    deadline = std::chrono::steady_clock::now() + limit;
    auto restartClock = [&deadline, limit] { deadline = std::chrono::steady_clock::now() + limit; };
    SshAuthPrompts prompts;
    if (m_prompts.passphrase) {
        prompts.passphrase = [&](const QString& file, bool again, QString& passphrase) {
            const bool given = m_prompts.passphrase(file, again, passphrase);
            if (given)
                m_passphrase = passphrase;
            restartClock();
            return given && !m_cancelled;
        };
    }
    if (m_prompts.interactive) {
        prompts.interactive = [&](const SshQuestions& questions, QStringList& answers) {
            const bool given = m_prompts.interactive(questions, answers);
            restartClock();
            return given && !m_cancelled;
        };
    }
    SshAuthenticator login(m_session, {m_settings.user, m_settings.password, m_settings.keyFile}, prompts);
    login.setWait([&]() -> Result {
        if (std::chrono::steady_clock::now() >= deadline) {
            return Result::failure(timedOut);
        }
        return waitSlice() ? Result::success() : Result::failure(cancelledText());
    });
    if (const Result auth = login.authenticate(); !auth) {
        // Refused by the server (not timed out, not stopped): trying again later would only hammer it.
        m_lastConnectFatal = !m_cancelled && !m_stopping && auth.error() != timedOut;
        dropSession();
        return m_cancelled ? Result::failure(cancelledText()) : auth;
    }
    if (m_cancelled || m_stopping) {
        dropSession();
        return Result::failure(cancelledText());
    }
    setTcpKeepAlive();
    ssh_set_blocking(m_session, 1);
    return Result::success();
}

bool SshForward::waitSlice() const {
    constexpr int kSliceMs = 20;
    if (m_cancelled || m_stopping) {
        return false;
    }
    const int fd = ssh_get_fd(m_session);
    if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    } else {
        // Readable: the server answered. A pending write (the connection still being made, or output not
        // yet taken by the socket) is handled by the next call of libssh at the latest one slice later.
        pollfd p{fd, POLLIN, 0};
        if (ssh_get_poll_flags(m_session) & SSH_WRITE_PENDING) {
            p.events |= POLLOUT;
        }
        ::poll(&p, 1, kSliceMs);
    }
    return !m_cancelled && !m_stopping;
}

void SshForward::setTcpKeepAlive() {
    const int fd = ssh_get_fd(m_session);
    if (fd < 0) {
        return;
    }
    const int on = 1;
    const int idle = qMax(1, m_settings.keepAliveSeconds);
    const int count = qMax(1, m_settings.keepAliveCount);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &idle, sizeof(idle));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count));
}

int SshForward::backoffMs(int attempt) {
    thread_local std::mt19937 random{std::random_device{}()};
    // 1, 2, 4 ... 60 s; the jitter only shortens it (half the step fixed, half random), so tunnels that
    // dropped together come back spread out, and never later than the plain doubling would.
    const int step = qMin(1000 << qBound(0, attempt - 1, 6), 60000);
    return step / 2 + std::uniform_int_distribution<int>(0, step / 2)(random);
}

void SshForward::checkNow() {
    m_checkNow = true;
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
    }
}

void SshForward::dropSession() {
    if (!m_session) {
        return;
    }
    // Never waits for the server: the socket is closed whatever the goodbye message does.
    const int fd = ssh_get_fd(m_session);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    if (ssh_is_connected(m_session)) {
        ssh_disconnect(m_session);
    }
    ssh_free(m_session);
    m_session = nullptr;
}

Result SshForward::listen() {
    if (m_listener >= 0) {
        return Result::success();
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Result::failure(systemError(errno));
    }
    const int one = 1;
    // Connections of an earlier run in TIME_WAIT must not keep the port from being reused at once.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(m_settings.localPort));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        return Result::failure(systemError(error));
    }
    m_listener = fd;
    return Result::success();
}

Result SshForward::startRelay(ForwardEventHandler events, HostKeyVerifier verify) {
    if (!m_session || m_listener < 0) {
        return Result::failure(QStringLiteral("The forward is not connected"));
    }
    if (m_thread.joinable()) {
        return Result::success();
    }
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        return Result::failure(systemError(errno));
    }
    m_stopping = false;
    ssh_set_blocking(m_session, 0);
    const int listener = m_listener;
    const int wake = m_wakeFd;
    std::promise<void> ended;
    m_relayEnded = ended.get_future();
    m_thread = std::thread([this, listener, wake, events = std::move(events), verify = std::move(verify),
                            ended = std::move(ended)]() mutable {
        supervise(listener, wake, events, verify);
        ended.set_value();
    });
    return Result::success();
}

void SshForward::supervise(int listener, int wake, const ForwardEventHandler& events, const HostKeyVerifier& verify) {
    const auto tell = [&events](ForwardEvent e) {
        if (events)
            events(e);
    };
    const int maxExtra = m_settings.maxSessions > 0 ? m_settings.maxSessions - 1 : SessionLanes::defaultMaxExtra();
    SessionLanes lanes(m_settings, m_openConnections, m_extraSessions, maxExtra);
    ForwardRelay relay(m_settings, m_openConnections, m_stopping, m_checkNow);
    relay.setLanes(&lanes);
    for (;;) {
        m_relayFd = ssh_get_fd(m_session);
        lanes.setCredentials(m_hostKey, m_passphrase);
        relay.attach(m_session);
        QString reason;
        if (relay.run(listener, wake, reason) == ForwardRelay::End::Stopped) {
            return;
        }
        m_relayFd = -1;
        relay.detach();
        dropSession();
        tell({ForwardEvent::Dropped, reason});
        if (!m_settings.reconnect || !verify) {
            tell({ForwardEvent::Failed, tr("Reconnecting is off")});
            return;
        }
        QString lastError = reason;
        for (int attempt = 1;; ++attempt) {
            const int delay = backoffMs(attempt);
            tell({ForwardEvent::Reconnecting, lastError, attempt, delay});
            if (!relay.wait(listener, wake, std::chrono::milliseconds(delay))) {
                return;
            }
            const Result connected = connectSession(verify);
            if (m_stopping) {
                dropSession();
                return;
            }
            if (connected) {
                break;
            }
            if (m_lastConnectFatal) {
                tell({ForwardEvent::Failed, connected.error()});
                return;
            }
            lastError = connected.error();
        }
        ssh_set_blocking(m_session, 0);
        tell({ForwardEvent::Reconnected, QString()});
    }
}

void SshForward::stopRelay() {
    if (m_thread.joinable()) {
        m_stopping = true;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
        // libssh writes to its socket in blocking mode; a server that stopped reading could hold the relay
        // thread in a send. Cutting the connection releases it, so a stop never waits on the server.
        if (m_relayEnded.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready) {
            if (const int fd = m_relayFd.load(); fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
        }
        m_thread.join();
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
    }
}

void SshForward::stop() {
    stopRelay();
    if (m_session) {
        // The goodbye message goes out if the socket takes it at once; it never waits.
        const int fd = ssh_get_fd(m_session);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        ssh_disconnect(m_session);
        ssh_free(m_session);
        m_session = nullptr;
    }
}

