#include "ForwardRelay.h"
#include "SessionLanes.h"

#include <libssh/callbacks.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kBufferSize = 128 * 1024;
// Buffers of closed connections kept for the next ones (a fresh one costs an mmap and page faults), and
// for how long they are kept once no connection is left.
constexpr size_t kSpareBuffers = 8;
constexpr auto kSpareKeep = std::chrono::seconds(2);
// How often the relay counts its busy connections: those that moved at least kBusyBytes since the last count.
constexpr auto kSample = std::chrono::milliseconds(500);
constexpr size_t kBusyBytes = 256 * 1024;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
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
    size_t moved = 0;  // bytes relayed either way since the last sample
    bool handed = false;  // came through the inbox (counted in the inbox's load)
};

void systemClocks(timespec& mono, timespec& boot) {
    ::clock_gettime(CLOCK_MONOTONIC, &mono);
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
}

std::atomic<SshForward::ClockReader> g_clocks{&systemClocks};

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

}  // namespace

void ForwardRelay::setClockReader(SshForward::ClockReader reader) {
    g_clocks = reader ? reader : &systemClocks;
}

class ForwardRelay::Impl {
public:
    Impl(const ForwardSettings& settings, std::atomic<int>& open, std::atomic<bool>& stopping,
         std::atomic<bool>& checkNow)
        : m_destHost(settings.destHost.toUtf8()),
          m_destPort(settings.destPort),
          m_interval(std::chrono::seconds(qMax(1, settings.keepAliveSeconds))),
          m_count(qMax(1, settings.keepAliveCount)),
          m_outageWait(std::chrono::seconds(qMax(1, settings.outageWaitSeconds))),
          m_openCount(open),
          m_stopping(stopping),
          m_checkNow(checkNow) {}

    ~Impl() {
        detach();
        for (auto& c : m_connections)
            c->done = true;
        reap();
    }

    void setLanes(SessionLanes* lanes) { m_lanes = lanes; }

    void setInbox(ConnectionInbox* inbox, std::atomic<int>* load, std::atomic<int>* busy) {
        m_inbox = inbox;
        m_load = load;
        m_busy = busy;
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
                if (m_inbox) {
                    for (const HandedConnection& h : m_inbox->take())
                        adopt(h, true);
                    again = true;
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
            sample();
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
            const HandedConnection accepted{fd, ntohs(peer.sin_port), Clock::now()};
            // An extra session takes it when this one carries more; never while this one is down (the
            // connection waits for it as the others do).
            if (m_lanes && m_session && !m_broken && m_lanes->route(accepted, int(m_connections.size())))
                continue;
            adopt(accepted, false);
        }
        return any;
    }

    void adopt(const HandedConnection& h, bool handed) {
        auto c = std::make_unique<Connection>();
        c->fd = h.fd;
        c->originPort = h.originPort;
        c->accepted = h.accepted;
        c->handed = handed;
        ++m_openCount;
        if (m_session && !m_broken) {
            c->channel = ssh_channel_new(m_session);
            if (!c->channel)
                c->done = true;
            else
                watch(*c);
        }
        pump(*c);
        m_connections.push_back(std::move(c));
    }

    // Counts the busy connections now and then; the extra sessions follow the count.
    void sample() {
        const auto now = Clock::now();
        if (now - m_lastSample < kSample)
            return;
        m_lastSample = now;
        int busy = 0;
        for (auto& c : m_connections) {
            busy += c->moved >= kBusyBytes ? 1 : 0;
            c->moved = 0;
        }
        if (m_busy)
            *m_busy = busy;
        if (m_lanes) {
            for (const HandedConnection& h : m_lanes->balance(busy, int(m_connections.size())))
                adopt(h, false);
        }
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
                if (!gone(c, c.downOff, c.downLen, size_t(n)))
                    break;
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
                if (!gone(c, c.upOff, c.upLen, size_t(w)))
                    continue;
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

    // Counts `n` more bytes of a connection's pending data (`off` of `len`) as sent; true once all of it is.
    static bool gone(Connection& c, size_t& off, size_t& len, size_t n) {
        c.moved += n;
        off += n;
        if (off < len)
            return false;
        off = len = 0;
        return true;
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
        c.callbacks.channel_data_function = &Impl::onData;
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
            if (c->handed && m_load)
                --*m_load;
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
            // libssh keeps a channel freed before the server's close arrived, and would still call its
            // callbacks for what the server sends meanwhile: they live in this connection, which goes now.
            ssh_remove_channel_callbacks(c.channel, &c.callbacks);
            if (c.open && !ssh_channel_is_closed(c.channel)) {
                ssh_channel_close(c.channel);
            }
            ssh_channel_free(c.channel);
            c.channel = nullptr;
        }
    }

    ssh_session m_session = nullptr;
    ssh_event m_event = nullptr;
    SessionLanes* m_lanes = nullptr;
    ConnectionInbox* m_inbox = nullptr;
    std::atomic<int>* m_load = nullptr;
    std::atomic<int>* m_busy = nullptr;
    Clock::time_point m_lastSample;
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

ForwardRelay::ForwardRelay(const ForwardSettings& settings, std::atomic<int>& open, std::atomic<bool>& stopping,
                           std::atomic<bool>& checkNow)
    : m_impl(std::make_unique<Impl>(settings, open, stopping, checkNow)) {}

ForwardRelay::~ForwardRelay() = default;

void ForwardRelay::setLanes(SessionLanes* lanes) {
    m_impl->setLanes(lanes);
}

void ForwardRelay::setInbox(ConnectionInbox* inbox, std::atomic<int>* load, std::atomic<int>* busy) {
    m_impl->setInbox(inbox, load, busy);
}

void ForwardRelay::attach(ssh_session session) {
    m_impl->attach(session);
}

void ForwardRelay::detach() {
    m_impl->detach();
}

ForwardRelay::End ForwardRelay::run(int listener, int wakeFd, QString& reason) {
    return m_impl->run(listener, wakeFd, reason);
}

bool ForwardRelay::wait(int listener, int wakeFd, std::chrono::milliseconds delay) {
    return m_impl->wait(listener, wakeFd, delay);
}

ConnectionInbox::~ConnectionInbox() {
    for (const HandedConnection& c : m_handed)
        ::close(c.fd);
}

void ConnectionInbox::hand(const HandedConnection& connection) {
    {
        std::lock_guard lock(m_mutex);
        m_handed.push_back(connection);
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
}

std::vector<HandedConnection> ConnectionInbox::take() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_handed, {});
}
