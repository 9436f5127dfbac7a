#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "ForwardRelay.h"
#include "SshForward.h"

// The extra SSH sessions of one forward, each relaying on a thread of its own. One opens while the forward
// carries several busy connections (up to `maxExtra`); while it does, new connections go to the session that
// carries the fewest, and an extra session closes once it carries none and the forward is no longer busy.
// Connections never move between sessions. An extra session logs in with the forward's credentials and takes only the
// host key the forward's own session verified: it asks nothing, and one that fails or drops is left out
// silently (another opens later if the forward is still busy). Used on the forward's relay thread only.
class SessionLanes {
public:
    // `open` counts the forwarded connections of every session; `extraUp` the extra sessions relaying now.
    SessionLanes(const ForwardSettings& settings, std::atomic<int>& open, std::atomic<int>& extraUp, int maxExtra);
    // Stops every extra session: their connections close.
    ~SessionLanes();
    SessionLanes(const SessionLanes&) = delete;
    SessionLanes& operator=(const SessionLanes&) = delete;

    // The host key the forward's session verified (as ssh_pki_export_pubkey_base64 gives it, with its type)
    // and the passphrase of the key file it was given, if any (kept in memory for the extra log-ins).
    void setCredentials(const QByteArray& hostKey, const QString& passphrase);
    // After each count of the forward's busy connections: opens or closes extra sessions. Returns the
    // connections handed to sessions that ended before taking them (the caller relays them).
    std::vector<HandedConnection> balance(int ownBusy, int ownConnections);
    // While the forward is busy, hands a new connection to the extra session carrying the fewest, when it
    // carries fewer than the forward's own session (`ownConnections`). False: the caller keeps it.
    bool route(const HandedConnection& connection, int ownConnections);

    // Extra sessions are opened when at least this many connections are busy at once.
    static constexpr int kBusyToOpen = 4;
    // How long an extra session stays open with nothing to carry.
    static constexpr std::chrono::seconds kIdleClose{3};
    // After an extra session failed to open, none is tried again for this long.
    static constexpr std::chrono::seconds kRetryAfterFailure{30};
    // A public key as compared between the sessions: its type and base64 text (empty if it cannot be read).
    static QByteArray keyText(ssh_key key);
    // The most extra sessions for this machine: one per core beside the first, at most three.
    static int defaultMaxExtra();

private:
    struct Lane;
    void open();
    void runLane(Lane& lane, const QByteArray& hostKey, const QString& passphrase);
    static void stop(Lane& lane);

    ForwardSettings m_settings;
    std::atomic<int>& m_open;
    std::atomic<int>& m_extraUp;
    int m_maxExtra;
    QByteArray m_hostKey;
    QString m_passphrase;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    std::chrono::steady_clock::time_point m_retryAfter;
    bool m_busy = false;  // at the last count, at least kBusyToOpen connections were busy
};
