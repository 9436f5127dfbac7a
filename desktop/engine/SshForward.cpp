#include "SshForward.h"
#include "SshSessionOptions.h"

#include <libssh/callbacks.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBufferSize = 128 * 1024;
// Buffers of closed connections kept for the next ones (a fresh one costs an mmap and page faults), and
// for how long they are kept once no connection is left.
constexpr size_t kSpareBuffers = 8;
constexpr auto kSpareKeep = std::chrono::seconds(2);

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString sessionError(ssh_session session, const QString& fallback) {
    const QString text = QString::fromUtf8(ssh_get_error(session)).trimmed();
    return text.isEmpty() ? fallback : text;
}

using Clock = std::chrono::steady_clock;

// One accepted local connection and its channel (none yet while the session is down).
struct Connection {
    int fd = -1;
    ssh_channel channel = nullptr;
    int originPort = 0;
    Clock::time_point accepted;
    bool open = false;        // the server confirmed the channel
    bool clientEof = false;   // the local side finished sending
    bool eofSent = false;     // EOF sent on the channel
    bool channelEof = false;  // the server side finished sending
    bool shutDown = false;    // write side of the local socket shut
    bool done = false;
    bool mayRead = true;      // the local socket may have data (not yet seen empty)
    size_t held = 0;          // channel data libssh holds for this connection
    bool heard = false;       // channel data came since the last pump
    ssh_channel_callbacks_struct callbacks{};
    std::unique_ptr<char[]> up;  // local -> channel, pending (taken when first needed)
    size_t upOff = 0, upLen = 0;
    std::unique_ptr<char[]> down;  // channel -> local, pending (taken when first needed)
    size_t downOff = 0, downLen = 0;
};

void systemClocks(timespec& mono, timespec& boot) {
    ::clock_gettime(CLOCK_MONOTONIC, &mono);
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
}

std::atomic<SshForward::ClockReader> g_clocks{&systemClocks};

}  // namespace

void SshForward::setClockReader(ClockReader reader) {
    g_clocks = reader ? reader : &systemClocks;
}

namespace {

// Time that passed while the machine slept shows as a jump of the boot clock against the monotonic one.
qint64 sleptMs(timespec& lastMono, timespec& lastBoot) {
    timespec mono{}, boot{};
    g_clocks.load()(mono, boot);
    const auto ms = [](const timespec& a, const timespec& b) {
        return qint64(a.tv_sec - b.tv_sec) * 1000 + (a.tv_nsec - b.tv_nsec) / 1000000;
    };
    const qint64 slept = ms(boot, lastBoot) - ms(mono, lastMono);
    lastMono = mono;
    lastBoot = boot;
    return slept;
}

class Relay {
public:
    enum class End { Stopped, Dropped };

    Relay(const ForwardSettings& settings, std::atomic<int>& open, std::atomic<bool>& stopping,
          std::atomic<bool>& checkNow)
        : m_destHost(settings.destHost.toUtf8()),
          m_destPort(settings.destPort),
          m_interval(std::chrono::seconds(qMax(1, settings.keepAliveSeconds))),
          m_count(qMax(1, settings.keepAliveCount)),
          m_outageWait(std::chrono::seconds(qMax(1, settings.outageWaitSeconds))),
          m_openCount(open),
          m_stopping(stopping),
          m_checkNow(checkNow) {}

    ~Relay() {
        detach();
        for (auto& c : m_connections) {
            closeConnection(*c);
        }
        m_openCount = 0;
    }

    // Relays through a (new) session; connections that waited for it get their channels now.
    void attach(ssh_session session) {
        m_session = session;
        m_broken = false;
        m_event = ssh_event_new();
        ssh_event_add_session(m_event, m_session);
        m_lastHeard = Clock::now();
        expireWaiting();
        for (auto& c : m_connections) {
            if (!c->channel) {
                c->channel = ssh_channel_new(m_session);
                if (c->channel)
                    watch(*c);
                else
                    c->done = true;
            }
        }
        reap();
    }

    // Lets go of a dead session: its connections end (their data is lost with it), waiting ones stay.
    void detach() {
        if (!m_session) {
            return;
        }
        for (auto& c : m_connections) {
            if (c->channel)
                c->done = true;
        }
        reap();
        if (m_probe) {
            ssh_channel_free(m_probe);
            m_probe = nullptr;
        }
        ssh_event_remove_session(m_event, m_session);
        ssh_event_free(m_event);
        m_event = nullptr;
        m_session = nullptr;
    }

    // Relays until a stop or until the session is lost (`reason` tells why).
    End run(int listener, int wakeFd, QString& reason) {
        std::vector<pollfd> fds;
        bool again = true;  // connections that waited for this session open their channels at once
        const qint64 intervalMs = std::chrono::duration_cast<std::chrono::milliseconds>(m_interval).count();
        const int sliceMs = int(std::clamp<qint64>(intervalMs / 4, 100, 1000));
        timespec mono{}, boot{};
        sleptMs(mono, boot);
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
            const int rc = ::poll(fds.data(), fds.size(), again ? 0 : sliceMs);
            if (rc < 0 && errno != EINTR) {
                reason = systemError(errno);
                return End::Stopped;
            }
            if (fds[0].revents) {
                uint64_t value = 0;
                [[maybe_unused]] const ssize_t n = ::read(wakeFd, &value, sizeof(value));
                if (m_stopping) {
                    return End::Stopped;
                }
            }
            // While a keep-alive waits for its answer, looking for it may read packets of any channel: every
            // connection is pumped then.
            const bool sessionActive = fds[2].revents != 0 || again || m_probe;
            // libssh reads the socket in small steps, one per call: take what is there now (nothing to take
            // when the socket showed no event: libssh decodes every whole packet it has read at once).
            for (int step = 0; !m_broken && fds[2].revents && step < 64; ++step) {
                const int polled = ssh_event_dopoll(m_event, 0);
                if (polled == SSH_ERROR && !alive()) {
                    m_broken = true;
                }
                if (polled != SSH_OK)
                    break;
            }
            if (!m_broken && (fds[2].revents & (POLLHUP | POLLERR)) && !alive()) {
                m_broken = true;
            }
            if (m_probe && !m_broken) {
                checkProbe();
            }
            again = false;
            const size_t polled = m_connections.size();
            for (size_t i = 0; i < polled; ++i) {
                if (fds[3 + i].revents & (POLLIN | POLLHUP | POLLERR))
                    m_connections[i]->mayRead = true;
                if (sessionActive || fds[3 + i].revents) {
                    again |= pump(*m_connections[i]);
                }
            }
            if (fds[1].revents) {
                again |= acceptAll(listener);
            }
            reap();
            if (!m_broken && !alive()) {
                m_broken = true;
            }
            if (m_broken) {
                reason = lostText();
                return End::Dropped;
            }
            // The keep-alive, and a check at once after the machine slept or the network changed.
            const bool slept = sleptMs(mono, boot) > 2000;
            if (slept || m_checkNow.exchange(false)) {
                m_lastHeard = std::min(m_lastHeard, Clock::now() - m_interval * (m_count - 1));
                if (!m_probe) {
                    sendProbe();
                    again = true;
                }
            }
            dropSpareBuffers();
            if (!keepAlive(again)) {
                reason = SshForward::tr("No answer to the keep-alive");
                return End::Dropped;
            }
        }
    }

    // While the session is down: takes connections (they wait for the session, closed after the wait), for
    // `delay`. False once stopped.
    bool wait(int listener, int wakeFd, std::chrono::milliseconds delay) {
        const auto until = Clock::now() + delay;
        for (;;) {
            expireWaiting();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return !m_stopping;
            }
            pollfd fds[2] = {{wakeFd, POLLIN, 0}, {listener, POLLIN, 0}};
            ::poll(fds, 2, int(std::min<qint64>(left.count(), 250)));
            if (fds[0].revents) {
                uint64_t value = 0;
                [[maybe_unused]] const ssize_t n = ::read(wakeFd, &value, sizeof(value));
            }
            if (m_stopping) {
                return false;
            }
            if (fds[1].revents) {
                acceptAll(listener);
            }
        }
    }

private:
    bool alive() const {
        return ssh_is_connected(m_session) != 0 && !(ssh_get_status(m_session) & (SSH_CLOSED | SSH_CLOSED_ERROR));
    }

    QString lostText() const {
        const QString text = QString::fromUtf8(ssh_get_error(m_session)).trimmed();
        return text.isEmpty() ? SshForward::tr("The server closed the connection") : text;
    }

    // Opening a session channel is a request the server must answer, with a confirmation or a refusal,
    // and the answer is visible here (libssh's own keep-alive asks for a reply it never reports).
    void sendProbe() {
        m_probe = ssh_channel_new(m_session);
        if (m_probe && ssh_channel_open_session(m_probe) == SSH_ERROR) {
            probeAnswered();
        }
    }

    void probeAnswered() {
        if (alive()) {
            m_lastHeard = Clock::now();
        }
        if (m_probe) {
            if (ssh_channel_is_open(m_probe))
                ssh_channel_close(m_probe);
            ssh_channel_free(m_probe);
            m_probe = nullptr;
        }
    }

    // Whether the server has answered the keep-alive (libssh has read what came; this only looks).
    void checkProbe() {
        if (ssh_channel_open_session(m_probe) != SSH_AGAIN) {
            probeAnswered();
        }
    }

    // False when the server has not answered for interval x count although it was asked.
    bool keepAlive(bool& again) {
        const auto now = Clock::now();
        if (m_probe && now - m_lastHeard >= m_interval * m_count) {
            return false;
        }
        if (!m_probe && now - m_lastHeard >= m_interval) {
            sendProbe();
            again = true;  // what libssh read meanwhile is relayed at once
        }
        return true;
    }

    void expireWaiting() {
        const auto now = Clock::now();
        for (auto& c : m_connections) {
            if (!c->channel && now - c->accepted >= m_outageWait)
                c->done = true;
        }
        reap();
    }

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
            auto c = std::make_unique<Connection>();
            if (m_session && !m_broken) {
                c->channel = ssh_channel_new(m_session);
                if (!c->channel) {
                    ::close(fd);
                    continue;
                }
                watch(*c);
            }
            c->fd = fd;
            c->originPort = ntohs(peer.sin_port);
            c->accepted = Clock::now();
            pump(*c);
            m_connections.push_back(std::move(c));
            ++m_openCount;
        }
        return any;
    }

    // Moves what can move without blocking; true when anything moved.
    bool pump(Connection& c) {
        if (c.done || !c.channel) {
            return false;
        }
        bool moved = false;
        if (!c.open) {
            const int rc =
                ssh_channel_open_forward(c.channel, m_destHost.constData(), m_destPort, "127.0.0.1", c.originPort);
            if (rc == SSH_AGAIN) {
                return false;
            }
            m_lastHeard = Clock::now();
            if (rc != SSH_OK) {
                c.done = true;
                return true;
            }
            c.open = true;
            moved = true;
        }
        if (c.heard) {
            c.heard = false;
            m_lastHeard = Clock::now();
        }
        // Channel to the local socket. What libssh holds is taken only when the pending data is out, which
        // keeps the SSH window as the back-pressure towards the server; the data callback says how much it
        // holds, so an empty channel costs no call into libssh.
        for (;;) {
            if (c.downLen > c.downOff) {
                const ssize_t n = ::send(c.fd, c.down.get() + c.downOff, c.downLen - c.downOff, MSG_NOSIGNAL);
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
            if (c.held == 0)
                break;
            if (!c.down)
                c.down = takeBuffer();
            const int n = ssh_channel_read_nonblocking(c.channel, c.down.get(), uint32_t(kBufferSize), 0);
            if (n == SSH_ERROR) {
                c.done = true;
                return true;
            }
            if (n <= 0) {
                c.held = 0;
                break;
            }
            c.held = size_t(n) < kBufferSize ? 0 : c.held - std::min(c.held, size_t(n));
            c.downLen = size_t(n);
            moved = true;
        }
        if (!c.channelEof && c.held == 0 && (ssh_channel_is_eof(c.channel) || ssh_channel_is_closed(c.channel))) {
            c.channelEof = true;
            moved = true;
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
                const int w = ssh_channel_write(c.channel, c.up.get() + c.upOff, n);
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
                c.mayRead = true;  // not watched while data was pending
            }
            if (c.clientEof || !c.mayRead)
                break;
            if (!c.up)
                c.up = takeBuffer();
            const ssize_t n = ::recv(c.fd, c.up.get(), kBufferSize, 0);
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
            if (errno == EAGAIN || errno == EINTR) {
                c.mayRead = false;
                break;
            }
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

    // Channel data arrives here as libssh decodes it (during any libssh call of this thread): `len` is all it
    // holds for the channel now. It stays there until the pump takes it, and counts against the window meanwhile.
    static int onData(ssh_session, ssh_channel, void*, uint32_t len, int isStderr, void* user) {
        auto& c = *static_cast<Connection*>(user);
        if (isStderr)
            return int(len);  // a forwarded port has no second stream; dropped so it cannot hold the window
        c.held = len;
        c.heard = true;
        return 0;
    }

    void watch(Connection& c) {
        c.callbacks = {};
        c.callbacks.userdata = &c;
        c.callbacks.channel_data_function = &Relay::onData;
        ssh_callbacks_init(&c.callbacks);
        ssh_set_channel_callbacks(c.channel, &c.callbacks);
    }

    void reap() {
        auto it = std::remove_if(m_connections.begin(), m_connections.end(), [this](const auto& c) {
            if (!c->done)
                return false;
            closeConnection(*c);
            giveBuffer(std::move(c->up));
            giveBuffer(std::move(c->down));
            --m_openCount;
            return true;
        });
        if (it == m_connections.end())
            return;
        m_connections.erase(it, m_connections.end());
        if (m_connections.empty())
            m_idleSince = Clock::now();
    }

    std::unique_ptr<char[]> takeBuffer() {
        if (m_spare.empty())
            return std::unique_ptr<char[]>(new char[kBufferSize]);
        auto buffer = std::move(m_spare.back());
        m_spare.pop_back();
        return buffer;
    }

    void giveBuffer(std::unique_ptr<char[]> buffer) {
        if (buffer && m_spare.size() < kSpareBuffers)
            m_spare.push_back(std::move(buffer));
    }

    // An idle tunnel keeps no buffers.
    void dropSpareBuffers() {
        if (!m_spare.empty() && m_connections.empty() && Clock::now() - m_idleSince >= kSpareKeep)
            m_spare.clear();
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

    ssh_session m_session = nullptr;
    ssh_event m_event = nullptr;
    QByteArray m_destHost;
    int m_destPort;
    Clock::duration m_interval;
    int m_count;
    Clock::duration m_outageWait;
    std::atomic<int>& m_openCount;
    std::atomic<bool>& m_stopping;
    std::atomic<bool>& m_checkNow;
    bool m_broken = false;
    ssh_channel m_probe = nullptr;
    Clock::time_point m_lastHeard;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<std::unique_ptr<char[]>> m_spare;
    Clock::time_point m_idleSince;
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
    Relay relay(m_settings, m_openConnections, m_stopping, m_checkNow);
    for (;;) {
        m_relayFd = ssh_get_fd(m_session);
        relay.attach(m_session);
        QString reason;
        if (relay.run(listener, wake, reason) == Relay::End::Stopped) {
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
