#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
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
// (on a thread of its own) the caller's event loop keeps running, so the window keeps painting. A command
// issued while another one is still running is refused (busy() tells).
class TunnelController : public QObject {
    Q_OBJECT

public:
    // Enabled state of the three toolbar buttons.
    struct Toolbar {
        bool startAll = true;
        bool restartAll = false;
        bool stopAll = false;
        bool operator==(const Toolbar&) const = default;
    };

    TunnelController(HostKeyStore& keys, TunnelUi& ui, QObject* parent = nullptr);
    ~TunnelController() override;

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
    // Removes the current tunnel's host key file and tells the outcome.
    bool Deletehostkey(const TunnelRecord& current);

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
    Toolbar toolbar() const { return m_toolbar; }
    HostKeyStore& keyStore() { return m_keys; }

    // The dialog text for a failed start (the delete-and-restart message for a refused host key).
    static QString startErrorText(const QString& error);

signals:
    void runningChanged(qint64 id, bool running);
    void toolbarChanged();
    void busyChanged(bool busy);

private:
    Result connectOffThread(TunnelClient& client);
    bool askOnUiThread(const QString& text);
    void removeTunnel(qint64 id);
    void setToolbar(bool startAll, bool restartAll, bool stopAll);
    void enableStopAllAndRestartAll();
    template <typename F>
    bool guarded(F&& f);

    HostKeyStore& m_keys;
    TunnelUi& m_ui;
    QPointer<TunnelClient> m_newtunnelNEW;
    // The client whose connect runs on a worker thread right now; it is never freed under that thread.
    TunnelClient* m_connecting = nullptr;
    bool m_connectCancelled = false;
    QPointer<TunnelChannel> m_newtunnelNEWChannel;
    bool m_credentialsObtained = false;
    int m_busy = 0;
    Toolbar m_toolbar;
};
