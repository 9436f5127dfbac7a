#include "SessionLanes.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <thread>

using Clock = std::chrono::steady_clock;

struct SessionLanes::Lane {
    explicit Lane(const ForwardSettings& settings)
        : link(std::make_unique<SshForward>(settings)),
          wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          inbox(std::make_unique<ConnectionInbox>(wakeFd)) {}
    ~Lane() {
        inbox.reset();
        link.reset();
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    std::unique_ptr<SshForward> link;  // the session (connected and freed by the lane's thread)
    int wakeFd;
    std::unique_ptr<ConnectionInbox> inbox;
    std::atomic<int> load{0};  // connections handed to it and not yet closed
    std::atomic<int> busy{0};
    std::atomic<bool> up{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> stopping{false};
    std::atomic<bool> checkNow{false};
    std::atomic<int> sessionFd{-1};
    bool closing = false;  // asked to stop: takes nothing more
    std::atomic<bool> wentUp{false};  // logged in (a lane that never did counts as a failure)
    Clock::time_point idleSince{};
    std::future<void> finished;
    std::thread thread;
};

int SessionLanes::defaultMaxExtra() {
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 4) - 1;
}

QByteArray SessionLanes::keyText(ssh_key key) {
    char* base64 = nullptr;
    if (!key || ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK || !base64)
        return {};
    QByteArray text = QByteArray(ssh_key_type_to_char(ssh_key_type(key))) + ' ' + base64;
    ssh_string_free_char(base64);
    return text;
}

SessionLanes::SessionLanes(const ForwardSettings& settings, std::atomic<int>& open, std::atomic<int>& extraUp,
                           int maxExtra)
    : m_settings(settings), m_open(open), m_extraUp(extraUp), m_maxExtra(std::max(0, maxExtra)) {
    m_settings.reconnect = false;
}

SessionLanes::~SessionLanes() {
    for (auto& lane : m_lanes)
        stop(*lane);
    for (auto& lane : m_lanes) {
        // A lane's socket writes may block on a server that stopped reading; cutting the connection frees it.
        if (lane->finished.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready) {
            if (const int fd = lane->sessionFd.load(); fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
        }
        lane->thread.join();
    }
}

void SessionLanes::setCredentials(const QByteArray& hostKey, const QString& passphrase) {
    m_hostKey = hostKey;
    m_passphrase = passphrase;
}

void SessionLanes::stop(Lane& lane) {
    lane.closing = true;
    lane.stopping = true;
    lane.link->cancelConnect();
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(lane.wakeFd, &one, sizeof(one));
}

std::vector<HandedConnection> SessionLanes::balance(int ownBusy, int ownConnections) {
    Q_UNUSED(ownConnections);
    const auto now = Clock::now();
    std::vector<HandedConnection> orphans;
    // Lanes that ended (stopped, failed to open, or dropped) leave; what was handed to them and never
    // taken comes back.
    for (auto it = m_lanes.begin(); it != m_lanes.end();) {
        Lane& lane = **it;
        if (!lane.ended) {
            ++it;
            continue;
        }
        lane.thread.join();
        for (const HandedConnection& h : lane.inbox->take())
            orphans.push_back(h);
        if (!lane.wentUp && !lane.closing)
            m_retryAfter = now + kRetryAfterFailure;
        it = m_lanes.erase(it);
    }
    int busy = ownBusy;
    bool opening = false;
    int live = 0;
    for (auto& lane : m_lanes) {
        if (lane->closing)
            continue;
        ++live;
        opening |= !lane->up;
        busy += lane->busy;
    }
    for (auto& lane : m_lanes) {
        if (lane->closing || !lane->up || lane->load > 0 || busy >= kBusyToOpen) {
            lane->idleSince = {};
            continue;
        }
        if (lane->idleSince == Clock::time_point{})
            lane->idleSince = now;
        else if (now - lane->idleSince >= kIdleClose)
            stop(*lane);
    }
    m_busy = busy >= kBusyToOpen;
    if (m_busy && !opening && live < m_maxExtra && now >= m_retryAfter && !m_hostKey.isEmpty())
        open();
    return orphans;
}

bool SessionLanes::route(const HandedConnection& connection, int ownConnections) {
    // Once the forward is no longer busy, new connections stay with its own session (no hand-over between
    // threads on their way) and the extra sessions drain and close.
    if (!m_busy)
        return false;
    Lane* best = nullptr;
    int least = ownConnections;
    for (auto& lane : m_lanes) {
        if (lane->closing || !lane->up || lane->ended)
            continue;
        if (const int load = lane->load; load < least) {
            least = load;
            best = lane.get();
        }
    }
    if (!best)
        return false;
    ++best->load;
    best->inbox->hand(connection);
    return true;
}

void SessionLanes::open() {
    auto lane = std::make_unique<Lane>(m_settings);
    if (lane->wakeFd < 0)
        return;
    Lane& ref = *lane;
    std::promise<void> finished;
    ref.finished = finished.get_future();
    ref.thread = std::thread([this, &ref, hostKey = m_hostKey, passphrase = m_passphrase,
                              finished = std::move(finished)]() mutable {
        runLane(ref, hostKey, passphrase);
        finished.set_value();
        ref.ended = true;
    });
    m_lanes.push_back(std::move(lane));
}

void SessionLanes::runLane(Lane& lane, const QByteArray& hostKey, const QString& passphrase) {
    SshAuthPrompts prompts;
    // The passphrase the user gave for the forward's own log-in, once; the server's questions are not
    // asked again (left out: the log-in fails and the lane with it).
    prompts.passphrase = [passphrase](const QString&, bool again, QString& given) {
        if (again || passphrase.isEmpty())
            return false;
        given = passphrase;
        return true;
    };
    lane.link->setAuthPrompts(prompts);
    const Result connected = lane.link->connectSession([&hostKey](const QString&, ssh_key key) {
        return keyText(key) == hostKey ? Result::success()
                                       : Result::failure(QStringLiteral("Not the host key of the first session"));
    });
    if (!connected || lane.stopping) {
        lane.link->stop();
        return;
    }
    ssh_session session = lane.link->m_session;
    ssh_set_blocking(session, 0);
    lane.sessionFd = ssh_get_fd(session);
    {
        ForwardRelay relay(m_settings, m_open, lane.stopping, lane.checkNow);
        relay.setInbox(lane.inbox.get(), &lane.load, &lane.busy);
        relay.attach(session);
        lane.wentUp = true;
        lane.up = true;
        ++m_extraUp;
        QString reason;
        relay.run(-1, lane.wakeFd, reason);
        lane.up = false;
        --m_extraUp;
        relay.detach();
    }
    lane.sessionFd = -1;
    lane.link->stop();
}
