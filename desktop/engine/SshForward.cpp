#include "SshForward.h"
#include "SshSessionOptions.h"

#include <arpa/inet.h>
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
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBufferSize = 128 * 1024;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString sessionError(ssh_session session, const QString& fallback) {
    const QString text = QString::fromUtf8(ssh_get_error(session)).trimmed();
    return text.isEmpty() ? fallback : text;
}

// One accepted local connection and its channel.
struct Connection {
    int fd = -1;
    ssh_channel channel = nullptr;
    int originPort = 0;
    bool open = false;        // the server confirmed the channel
    bool clientEof = false;   // the local side finished sending
    bool eofSent = false;     // EOF sent on the channel
    bool channelEof = false;  // the server side finished sending
    bool shutDown = false;    // write side of the local socket shut
    bool done = false;
    std::vector<char> up;  // local -> channel, pending
    size_t upOff = 0, upLen = 0;
    std::vector<char> down;  // channel -> local, pending
    size_t downOff = 0, downLen = 0;
};

class Relay {
public:
    Relay(ssh_session session, const ForwardSettings& settings, std::atomic<int>& open)
        : m_session(session),
          m_destHost(settings.destHost.toUtf8()),
          m_destPort(settings.destPort),
          m_openCount(open) {}

    ~Relay() {
        for (auto& c : m_connections) {
            closeConnection(*c);
        }
        m_openCount = 0;
    }

    void run(int listener, int wakeFd) {
        ssh_event event = ssh_event_new();
        ssh_event_add_session(event, m_session);
        std::vector<pollfd> fds;
        bool again = false;
        for (;;) {
            fds.clear();
            fds.push_back({wakeFd, POLLIN, 0});
            fds.push_back({listener, POLLIN, 0});
            const int sessionFd = m_broken ? -1 : ssh_get_fd(m_session);
            short sessionEvents = POLLIN;
            if (!m_broken && (ssh_get_poll_flags(m_session) & SSH_WRITE_PENDING)) {
                sessionEvents |= POLLOUT;
            }
            fds.push_back({sessionFd, sessionEvents, 0});
            for (auto& c : m_connections) {
                short ev = 0;
                if (c->open && c->upLen == 0 && !c->clientEof)
                    ev |= POLLIN;
                if (c->downLen > c->downOff)
                    ev |= POLLOUT;
                fds.push_back({ev ? c->fd : -1, ev, 0});
            }
            const int rc = ::poll(fds.data(), fds.size(), again ? 0 : -1);
            if (rc < 0 && errno != EINTR) {
                break;
            }
            if (fds[0].revents) {
                break;  // stop requested
            }
            const bool sessionActive = fds[2].revents != 0 || again;
            // libssh reads the socket in small steps, one per call: take what is there now.
            for (int step = 0; !m_broken && step < 64; ++step) {
                const int polled = ssh_event_dopoll(event, 0);
                if (polled == SSH_ERROR && ssh_is_connected(m_session) == 0) {
                    m_broken = true;
                }
                if (polled != SSH_OK)
                    break;
            }
            again = false;
            const size_t polled = m_connections.size();
            for (size_t i = 0; i < polled; ++i) {
                if (sessionActive || fds[3 + i].revents) {
                    again |= pump(*m_connections[i]);
                }
            }
            if (fds[1].revents) {
                again |= acceptAll(listener);
            }
            reap();
        }
        for (auto& c : m_connections) {
            closeConnection(*c);
        }
        m_connections.clear();
        m_openCount = 0;
        ssh_event_remove_session(event, m_session);
        ssh_event_free(event);
    }

private:
    bool acceptAll(int listener) {
        bool any = false;
        for (;;) {
            sockaddr_in peer{};
            socklen_t len = sizeof(peer);
            const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                break;
            }
            any = true;
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            ssh_channel channel = m_broken ? nullptr : ssh_channel_new(m_session);
            if (!channel) {
                ::close(fd);
                continue;
            }
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->channel = channel;
            c->originPort = ntohs(peer.sin_port);
            c->up.resize(kBufferSize);
            c->down.resize(kBufferSize);
            pump(*c);
            m_connections.push_back(std::move(c));
            ++m_openCount;
        }
        return any;
    }

    // Moves what can move without blocking; true when anything moved.
    bool pump(Connection& c) {
        if (c.done) {
            return false;
        }
        bool moved = false;
        if (!c.open) {
            const int rc =
                ssh_channel_open_forward(c.channel, m_destHost.constData(), m_destPort, "127.0.0.1", c.originPort);
            if (rc == SSH_AGAIN) {
                return false;
            }
            if (rc != SSH_OK) {
                c.done = true;
                return true;
            }
            c.open = true;
            moved = true;
        }
        // Channel to the local socket. Reading from the channel only when the pending data is out keeps
        // the SSH window as the back-pressure towards the server.
        for (;;) {
            if (c.downLen > c.downOff) {
                const ssize_t n = ::send(c.fd, c.down.data() + c.downOff, c.downLen - c.downOff, MSG_NOSIGNAL);
                if (n < 0) {
                    if (errno == EAGAIN || errno == EINTR)
                        break;
                    c.done = true;
                    return true;
                }
                moved = true;
                c.downOff += size_t(n);
                if (c.downOff < c.downLen)
                    break;
                c.downOff = c.downLen = 0;
            }
            if (c.channelEof)
                break;
            const int n = ssh_channel_read_nonblocking(c.channel, c.down.data(), uint32_t(c.down.size()), 0);
            if (n > 0) {
                c.downLen = size_t(n);
                moved = true;
                continue;
            }
            if (n == SSH_EOF || ssh_channel_is_eof(c.channel) || ssh_channel_is_closed(c.channel)) {
                c.channelEof = true;
                moved = true;
                break;
            }
            if (n == SSH_ERROR) {
                c.done = true;
                return true;
            }
            break;
        }
        if (c.channelEof && c.downLen == 0 && !c.shutDown) {
            ::shutdown(c.fd, SHUT_WR);
            c.shutDown = true;
        }
        // Local socket to the channel. The local socket is read only when nothing is pending, so a slow
        // server window holds back the local sender.
        for (;;) {
            if (c.upLen > c.upOff) {
                const uint32_t window = ssh_channel_window_size(c.channel);
                if (window == 0)
                    break;
                const uint32_t n = uint32_t(std::min<size_t>(window, c.upLen - c.upOff));
                const int w = ssh_channel_write(c.channel, c.up.data() + c.upOff, n);
                if (w == SSH_ERROR) {
                    c.done = true;
                    return true;
                }
                if (w <= 0)
                    break;
                moved = true;
                c.upOff += size_t(w);
                if (c.upOff < c.upLen)
                    continue;
                c.upOff = c.upLen = 0;
            }
            if (c.clientEof)
                break;
            const ssize_t n = ::recv(c.fd, c.up.data(), c.up.size(), 0);
            if (n > 0) {
                c.upLen = size_t(n);
                moved = true;
                continue;
            }
            if (n == 0) {
                c.clientEof = true;
                moved = true;
                break;
            }
            if (errno == EAGAIN || errno == EINTR)
                break;
            c.done = true;
            return true;
        }
        if (c.clientEof && c.upLen == 0 && !c.eofSent && !ssh_channel_is_closed(c.channel)) {
            ssh_channel_send_eof(c.channel);
            c.eofSent = true;
        }
        const bool sentAll = c.eofSent || ssh_channel_is_closed(c.channel);
        if ((sentAll && c.shutDown) || (ssh_channel_is_closed(c.channel) && c.downLen == 0)) {
            c.done = true;
        }
        return moved;
    }

    void reap() {
        auto it = std::remove_if(m_connections.begin(), m_connections.end(), [this](const auto& c) {
            if (!c->done)
                return false;
            closeConnection(*c);
            --m_openCount;
            return true;
        });
        m_connections.erase(it, m_connections.end());
    }

    static void closeConnection(Connection& c) {
        if (c.fd >= 0) {
            ::close(c.fd);
            c.fd = -1;
        }
        if (c.channel) {
            if (c.open && !ssh_channel_is_closed(c.channel)) {
                ssh_channel_close(c.channel);
            }
            ssh_channel_free(c.channel);
            c.channel = nullptr;
        }
    }

    ssh_session m_session;
    QByteArray m_destHost;
    int m_destPort;
    std::atomic<int>& m_openCount;
    bool m_broken = false;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

}  // namespace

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
    if (m_session) {
        return Result::failure(QStringLiteral("Already connected"));
    }
    if (m_cancelled) {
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
        ssh_key_free(key);
    }
    if (m_cancelled) {
        checked = Result::failure(cancelledText());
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
        dropSession();
        return m_cancelled ? Result::failure(cancelledText()) : auth;
    }
    if (m_cancelled) {
        dropSession();
        return Result::failure(cancelledText());
    }
    ssh_set_blocking(m_session, 1);
    return Result::success();
}

bool SshForward::waitSlice() const {
    constexpr int kSliceMs = 20;
    if (m_cancelled) {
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
    return !m_cancelled;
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

Result SshForward::startRelay() {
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
    ssh_set_blocking(m_session, 0);
    const int listener = m_listener;
    const int wake = m_wakeFd;
    std::promise<void> ended;
    m_relayEnded = ended.get_future();
    m_thread = std::thread([this, listener, wake, ended = std::move(ended)]() mutable {
        {
            Relay relay(m_session, m_settings, m_openConnections);
            relay.run(listener, wake);
        }
        ended.set_value();
    });
    return Result::success();
}

void SshForward::stopRelay() {
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
        // libssh writes to its socket in blocking mode; a server that stopped reading could hold the relay
        // thread in a send. Cutting the connection releases it, so a stop never waits on the server.
        if (m_relayEnded.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready) {
            ::shutdown(ssh_get_fd(m_session), SHUT_RDWR);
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
