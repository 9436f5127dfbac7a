#pragma once

#include <libssh/libssh.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <ctime>
#include <functional>
#include <future>
#include <thread>

#include "Result.h"
#include "SshAuthenticator.h"

// Checks the key a server presented while connecting; runs on the connecting thread.
using HostKeyVerifier = std::function<Result(const QString& host, ssh_key key)>;

// Where a forward connects and what it forwards.
struct ForwardSettings {
    QString host;
    int port = 22;
    QString user;
    QString password;
    QString keyFile;  // empty: none
    int timeoutSeconds = 5;
    int localPort = 0;
    QString destHost;
    int destPort = 0;
    // Keep-alive: a request the server must answer goes out after this many seconds without a word from
    // it; with no answer for interval x count the session counts as dropped.
    int keepAliveSeconds = 15;
    int keepAliveCount = 3;
    // Whether a dropped session is opened again (the listener stays bound meanwhile).
    bool reconnect = true;
    // How long a connection accepted while the session is down waits for it.
    int outageWaitSeconds = 10;
    // The most SSH sessions the forward may use at once (see SessionLanes); 0: one per core, at most 4.
    int maxSessions = 0;
};

// What happened to a relaying forward's session; told from the forward's thread.
struct ForwardEvent {
    enum Kind { Dropped, Reconnecting, Reconnected, Failed };
    Kind kind = Dropped;
    QString reason;   // Dropped: why; Reconnecting: the last attempt's error; Failed: why it ended
    int attempt = 0;  // Reconnecting: the number of the coming attempt
    int delayMs = 0;  // Reconnecting: when it comes
};
using ForwardEventHandler = std::function<void(const ForwardEvent&)>;

// One SSH local port forward: a libssh session (see SshAuthenticator for the log-in), a listener on
// 127.0.0.1:localPort and, for every accepted connection, a direct-tcpip channel to destHost:destPort.
// The relaying happens on the forward's own thread in one poll loop (ForwardRelay); while the forward
// carries several busy connections, extra sessions on threads of their own take part of the new ones
// (SessionLanes).
//
// Use: connectSession() (blocking, any thread), then listen() and startRelay(); stop() ends it all
// and frees the port at once. While relaying, the thread watches the session (closed, reset, or silent to
// the keep-alive) and, when reconnecting is on, opens a new one with the same credentials and the given
// host key check, backing off from 1 s to 60 s; the listener stays bound, and connections accepted
// meanwhile wait for the session. A refused key or log-in ends it (Failed): retrying would not help. The object must
// not be used by two threads at the same time, except for cancelConnect(), which any thread may call while
// connectSession() runs.
class SshForward {
    Q_DECLARE_TR_FUNCTIONS(SshForward)

public:
    explicit SshForward(const ForwardSettings& settings);
    ~SshForward();
    SshForward(const SshForward&) = delete;
    SshForward& operator=(const SshForward&) = delete;

    // Opens the TCP connection, checks the host key through `verify` and logs in.
    // The socket is driven without blocking in short slices, so a cancel ends it within one slice; the
    // time-out counts for the connection (with the key exchange) and again for the log-in.
    Result connectSession(const HostKeyVerifier& verify);
    // What the log-in may ask the user (a key's passphrase, the server's questions); set before connecting.
    void setAuthPrompts(const SshAuthPrompts& prompts) { m_prompts = prompts; }
    // Makes a running (or the next) connectSession() give up with cancelledText(); its socket is closed.
    void cancelConnect() { m_cancelled = true; }
    bool connectCancelled() const { return m_cancelled.load(); }
    // The error of a cancelled connect (never shown: a cancelled start ends silently).
    static QString cancelledText() { return QStringLiteral("Cancelled"); }
    // Binds the listener to 127.0.0.1:localPort (the system's text on failure).
    Result listen();
    // Starts the relay thread. Needs a connected session and a listener. `events` and `verify` (the host
    // key check of a reconnect) are called on the relay thread.
    Result startRelay(ForwardEventHandler events = {}, HostKeyVerifier verify = {});
    // Asks the server for an answer now and counts the session as dropped without one within one
    // keep-alive interval (after a network change). Any thread.
    void checkNow();
    // The back-off before reconnect attempt n (1, 2, ...): 1 s doubling to 60 s, of which the
    // second half is random.
    static int backoffMs(int attempt);
    // Reads the monotonic clock and the boot clock (which also counts time spent suspended); the relays
    // check their sessions at once when the second runs ahead of the first. The system's clocks unless
    // replaced (null restores them); one reader for the whole process, as the clocks are.
    using ClockReader = void (*)(timespec& monotonic, timespec& boot);
    static void setClockReader(ClockReader reader);
    // Whether a failed connect is one a retry cannot mend (a refused host key or log-in).
    bool lastConnectFatal() const { return m_lastConnectFatal; }
    // Closes the listener and every forwarded connection (the relay thread ends).
    void stopRelay();
    // stopRelay() and then disconnects and frees the session.
    void stop();

    bool relaying() const { return m_thread.joinable(); }
    const ForwardSettings& settings() const { return m_settings; }
    // Number of forwarded connections open right now (read by tests and benchmarks).
    int openConnections() const { return m_openConnections.load(); }
    // Number of SSH sessions relaying right now: the forward's own and the extra ones (tests, benchmarks).
    int sessions() const { return (m_relayFd.load() >= 0 ? 1 : 0) + m_extraSessions.load(); }

private:
    friend class SessionLanes;  // relays through the session of the forwards it opens
    void supervise(int listener, int wake, const ForwardEventHandler& events, const HostKeyVerifier& verify);
    // Sets the TCP keep-alive of the session's socket (a second line behind the keep-alive request).
    void setTcpKeepAlive();
    // Waits up to one slice for the session's socket; false once cancelled.
    bool waitSlice() const;
    // Frees the session after a failed connect.
    void dropSession();

    ForwardSettings m_settings;
    SshAuthPrompts m_prompts;
    ssh_session m_session = nullptr;
    int m_listener = -1;
    int m_wakeFd = -1;
    std::thread m_thread;
    std::future<void> m_relayEnded;
    std::atomic<int> m_openConnections{0};
    std::atomic<int> m_extraSessions{0};
    QByteArray m_hostKey;    // the key the session's server presented, once verified
    QString m_passphrase;    // the key file's passphrase the user gave, for the extra sessions' log-ins
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_checkNow{false};
    std::atomic<int> m_relayFd{-1};  // the socket of the session the relay uses right now
    bool m_lastConnectFatal = false;
};

// Whether this CPU has AES instructions (AES-GCM is then preferred over chacha20).
bool cpuHasAes();
