#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "HostKeyStore.h"
#include "Result.h"
#include "TunnelChannel.h"
#include "TunnelClient.h"
#include "TunnelRecord.h"
#include "TunnelUi.h"

// Starts and stops the tunnels of the main window without any widget of its own. The window passes the
// records (the current row, or the rows its filter shows) and implements TunnelUi for the log pane, the
// dialogs and the credentials. Each command runs to its end before it returns; while a tunnel connects
// (on a thread of its own) the caller's event loop keeps running, so the window keeps painting and taking
// clicks. Meanwhile Stop, Stop All and cancelAll() act at once (the connect in progress is abandoned and
// its socket closed; Stop All and cancelAll() also end a Start All walk); any other command issued while
// one runs is refused (busy() tells; the window disables those commands).
class TunnelController : public QObject {
    Q_OBJECT

public:
    // What a tunnel is doing (stateChanged). A reconnecting tunnel still counts as running (its listener
    // holds the port, Stop stops it); a failed one has stopped and keeps its last error.
    enum State { Stopped = 0, Connecting = 1, Running = 2, Reconnecting = 3, Failed = 4 };

    struct Status {
        State state = Stopped;
        int attempt = 0;    // Reconnecting: the coming attempt
        int nextTryMs = 0;  // Reconnecting: the delay before it
        QString error;      // Reconnecting: the last error; Failed: why it ended
    };

    // How running tunnels are watched and brought back.
    struct Supervision {
        bool reconnect = true;     // "Reconnect dropped tunnels"
        QSet<qint64> noReconnect;  // tunnels left down when they drop
        int keepAliveSeconds = 15;
        int keepAliveCount = 3;
        bool operator==(const Supervision&) const = default;
    };

    // Enabled state of the three toolbar buttons.

    struct Toolbar {
        bool startAll = true;
        bool restartAll = false;
        bool stopAll = false;
        bool operator==(const Toolbar&) const = default;
    };

    TunnelController(HostKeyStore& keys, TunnelUi& ui, QObject* parent = nullptr);
    ~TunnelController() override;

    // The keep-alive applies to tunnels started from now on; whether a tunnel reconnects is asked each time
    // it drops and before each further attempt, so that part reaches running tunnels too.
    void setSupervision(const Supervision& supervision) { m_supervision = supervision; }
    const Supervision& supervision() const { return m_supervision; }
    bool reconnects(qint64 id) const { return m_supervision.reconnect && !m_supervision.noReconnect.contains(id); }
    // Every running tunnel asks its server for an answer now (after the network changed).
    void checkSessionsNow();
    Status status(qint64 id) const { return m_status.value(id); }
    // Tunnels in a state (Running counts the ones whose session is up).
    int countIn(State state) const;

    // Start the tunnel with the given credentials, or the record's where they are blank after trimming.
    bool Createtunnel(const TunnelRecord& record, const QString& User, const QString& Pass);
    // Stop one tunnel (its forward, then its client).
    bool Deletetunnel(qint64 id);
    // Stop every tunnel.
    bool DeleteAlltunnel();
    // Status: start (true) or stop; All: every row of `rows` or `current` only.
    bool TunnelsStart(bool Status, bool All, const TunnelRecord& current, const QList<TunnelRecord>& rows,
                      const QString& User = QString(), const QString& Pass = QString());

    // The commands, with their log lines and toolbar changes. rowCount: rows of the tunnel list.
    bool Start(const TunnelRecord& current, int rowCount);
    bool Stop(const TunnelRecord& current);
    bool Restart(const TunnelRecord& current);
    bool StartAll(const QList<TunnelRecord>& rows);
    bool StopAll();
    bool RestartAll(const QList<TunnelRecord>& rows);
    // Removes the current tunnel's host key file (and forgets the key, so the next start asks again) and
    // tells the outcome.
    bool Deletehostkey(const TunnelRecord& current);
    // Ends a running command at once: the walk of Start All / Restart All stops, the connect in progress is
    // abandoned and every tunnel stops. For closing the program.
    void cancelAll();

    bool isRunning(qint64 id) const { return findChannel(id) != nullptr; }
    QList<qint64> runningIds() const;
    int runningCount() const { return runningIds().size(); }
    // The running tunnel's client ("newtunnelNEW_" + ID) and forward ("newChannel_" + ID), or null.
    TunnelClient* findClient(qint64 id) const;
    TunnelChannel* findChannel(qint64 id) const;
    // The last created client (the one that connects).
    TunnelClient* newtunnelNEW() const { return m_newtunnelNEW; }

    bool credentialsObtained() const { return m_credentialsObtained; }
    bool busy() const { return m_busy > 0; }
    // Whether a tunnel connects right now (Stop and Stop All act on it at once), and which.
    bool isConnecting() const { return m_connecting != nullptr; }
    qint64 connectingId() const { return m_connectingId; }
    Toolbar toolbar() const { return m_toolbar; }
    HostKeyStore& keyStore() { return m_keys; }

    // The dialog text for a failed start (the delete-and-restart message for a refused host key, followed
    // by the lines that say why when the key has changed).
    static QString startErrorText(const QString& error);
    // The line that names a tunnel: its name, SSH server and local port.
    static QString contextText(const TunnelRecord& record);

signals:
    void runningChanged(qint64 id, bool running);
    void toolbarChanged();
    void busyChanged(bool busy);
    void stateChanged(qint64 id, int state);
    // A running tunnel lost its session / got it back (for the tray).
    void tunnelDropped(qint64 id, const QString& name, const QString& reason);
    void tunnelRestored(qint64 id, const QString& name);

private:
    Result connectOffThread(TunnelClient& client, const QString& context);
    bool askOnUiThread(const QString& text);
    void removeTunnel(qint64 id, State endState = Stopped, const QString& error = QString());
    // A tunnel that will not come back: logged, stopped, Failed with `error`.
    void giveUp(qint64 id, const QString& name, const QString& context, const QString& error);
    void setState(qint64 id, const Status& status);
    void forwardEvent(qint64 id, quint64 serial, const QString& name, const QString& context,
                      const ForwardEvent& event);
    void setToolbar(bool startAll, bool restartAll, bool stopAll);
    void enableStopAllAndRestartAll();
    template <typename F>
    bool guarded(F&& f);
    // Stop and Stop All: refused while a command runs, unless that command waits on a connect.
    template <typename F>
    bool interrupting(F&& f);

    HostKeyStore& m_keys;
    TunnelUi& m_ui;
    QPointer<TunnelClient> m_newtunnelNEW;
    // The client whose connect runs on a worker thread right now; it is never freed under that thread.
    TunnelClient* m_connecting = nullptr;
    qint64 m_connectingId = 0;
    bool m_connectCancelled = false;
    // Set by Stop All and cancelAll(): the running walk starts no further tunnel.
    bool m_walkCancelled = false;
    QPointer<TunnelChannel> m_newtunnelNEWChannel;
    bool m_credentialsObtained = false;
    int m_busy = 0;
    Toolbar m_toolbar;
    Supervision m_supervision;
    QHash<qint64, Status> m_status;  // tunnels not stopped
};
