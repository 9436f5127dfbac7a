#pragma once

#include <libssh/libssh.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "SshForward.h"

class SessionLanes;

// An accepted local connection on its way from the thread that accepted it to the relay that carries it.
struct HandedConnection {
    int fd = -1;
    int originPort = 0;
    std::chrono::steady_clock::time_point accepted;
};

// Connections handed to a relay by another thread; each hand wakes the relay through its wake descriptor.
// Whatever was never taken is closed with the inbox.
class ConnectionInbox {
public:
    explicit ConnectionInbox(int wakeFd) : m_wakeFd(wakeFd) {}
    ~ConnectionInbox();
    ConnectionInbox(const ConnectionInbox&) = delete;
    ConnectionInbox& operator=(const ConnectionInbox&) = delete;

    void hand(const HandedConnection& connection);
    std::vector<HandedConnection> take();

private:
    std::mutex m_mutex;
    std::vector<HandedConnection> m_handed;
    int m_wakeFd;
};

// Relays the local connections of one SSH session on the calling thread, each through a direct-tcpip
// channel, in one poll loop; watches the session with the keep-alive. The connections come from a
// listener (the forward's own session) or from an inbox (an extra session, see SessionLanes).
class ForwardRelay {
public:
    enum class End { Stopped, Dropped };

    // `open` counts the forwarded connections (shared by every relay of a forward); `stopping` ends run()
    // and wait() at the next wake; `checkNow` asks for a keep-alive answer at once.
    ForwardRelay(const ForwardSettings& settings, std::atomic<int>& open, std::atomic<bool>& stopping,
                 std::atomic<bool>& checkNow);
    ~ForwardRelay();
    ForwardRelay(const ForwardRelay&) = delete;
    ForwardRelay& operator=(const ForwardRelay&) = delete;

    // Extra sessions that take part of the new connections while this relay carries busy ones.
    void setLanes(SessionLanes* lanes);
    // Takes connections from `inbox` (which wakes run() through its descriptor). `load` is lowered as each
    // of them closes; `busy` gets the number of busy connections at every sample.
    void setInbox(ConnectionInbox* inbox, std::atomic<int>* load, std::atomic<int>* busy);

    // Relays through a (new) session; connections that waited for it get their channels now.
    void attach(ssh_session session);
    // Lets go of a dead session: its connections end (their data is lost with it), waiting ones stay.
    void detach();
    // Relays until a stop or until the session is lost (`reason` tells why). `listener` may be -1.
    End run(int listener, int wakeFd, QString& reason);
    // While the session is down: takes connections (they wait for the session, closed after the wait), for
    // `delay`. False once stopped.
    bool wait(int listener, int wakeFd, std::chrono::milliseconds delay);

    // The clock reader of every relay (see SshForward::setClockReader).
    static void setClockReader(SshForward::ClockReader reader);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
