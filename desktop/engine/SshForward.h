#pragma once

#include <libssh/libssh.h>

#include <QCoreApplication>
#include <QString>
#include <atomic>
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
};

// One SSH local port forward: a libssh session (see SshAuthenticator for the log-in), a listener on
// 127.0.0.1:localPort and, for every accepted connection, a direct-tcpip channel to destHost:destPort.
// All relaying happens on the forward's own thread in one poll loop.
//
// Use: connectSession() (blocking, any thread), then listen() and startRelay(); stop() ends it all
// and frees the port at once. The object must not be used by two threads at the same time, except for
// cancelConnect(), which any thread may call while connectSession() runs.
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
    // Starts the relay thread. Needs a connected session and a listener.
    Result startRelay();
    // Closes the listener and every forwarded connection (the relay thread ends).
    void stopRelay();
    // stopRelay() and then disconnects and frees the session.
    void stop();

    bool relaying() const { return m_thread.joinable(); }
    const ForwardSettings& settings() const { return m_settings; }
    // Number of forwarded connections open right now (read by tests and benchmarks).
    int openConnections() const { return m_openConnections.load(); }

private:
    void relayLoop();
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
    std::atomic<bool> m_cancelled{false};
};

// Whether this CPU has AES instructions (AES-GCM is then preferred over chacha20).
bool cpuHasAes();
