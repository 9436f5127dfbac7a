#include "TunnelController.h"

#include "UiThreadPrompts.h"

#include <QEventLoop>
#include <QThread>
#include <future>
#include <thread>

TunnelController::TunnelController(HostKeyStore& keys, TunnelUi& ui, QObject* parent)
    : QObject(parent), m_keys(keys), m_ui(ui) {}

TunnelController::~TunnelController() {
    // Forwards first, then clients.
    const QList<TunnelChannel*> channels = findChildren<TunnelChannel*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(channels);
    const QList<TunnelClient*> clients = findChildren<TunnelClient*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(clients);
}

template <typename F>
bool TunnelController::guarded(F&& f) {
    if (m_busy > 0) {
        return false;
    }
    ++m_busy;
    m_walkCancelled = false;
    emit busyChanged(true);
    const bool ok = f();
    --m_busy;
    emit busyChanged(false);
    return ok;
}

template <typename F>
bool TunnelController::interrupting(F&& f) {
    if (m_busy == 0) {
        return guarded(std::forward<F>(f));
    }
    // Inside a running command only while it waits on a connect (the window takes clicks only then).
    return m_connecting ? f() : false;
}

TunnelClient* TunnelController::findClient(qint64 id) const {
    const QString name = TunnelClient::nameFor(id);
    const QObjectList& owned = children();
    for (qsizetype i = owned.size() - 1; i >= 0; --i) {
        auto* c = qobject_cast<TunnelClient*>(owned.at(i));
        if (c && c->tag() == TunnelClient::kTag && c->objectName() == name)
            return c;
    }
    return nullptr;
}

TunnelChannel* TunnelController::findChannel(qint64 id) const {
    const QString name = TunnelChannel::nameFor(id);
    const QObjectList& owned = children();
    for (qsizetype i = owned.size() - 1; i >= 0; --i) {
        auto* c = qobject_cast<TunnelChannel*>(owned.at(i));
        if (c && c->tag() == TunnelChannel::kTag && c->objectName() == name)
            return c;
    }
    return nullptr;
}

QList<qint64> TunnelController::runningIds() const {
    QList<qint64> ids;
    for (QObject* o : children()) {
        if (auto* c = qobject_cast<TunnelChannel*>(o))
            ids.append(c->id());
    }
    return ids;
}

QString TunnelController::startErrorText(const QString& error) {
    const QString refused = HostKeyStore::notVerifiedText();
    if (error == refused || error.startsWith(refused + QLatin1Char('\n'))) {
        // The message first; what the key store adds (a changed key) follows on its own lines.
        return tr("Host key not verified.") + QLatin1Char('\n') +
               tr("Please delete host key, restart application and try again.") + error.mid(refused.size());
    }
    return error;
}

QString TunnelController::contextText(const TunnelRecord& record) {
    return tr("Tunnel %1: SSH server %2:%3, local port %4.")
        .arg(record.TunnelName, record.SSHHost)
        .arg(record.SSHPort)
        .arg(record.LocalPort);
}

bool TunnelController::askOnUiThread(const QString& text) {
    if (QThread::currentThread() == thread()) {
        return m_ui.confirmHostKey(text);
    }
    std::promise<bool> answer;
    std::future<bool> result = answer.get_future();
    QMetaObject::invokeMethod(
        this,
        [this, &answer, text] {
            // A start stopped meanwhile asks nothing.
            answer.set_value(!m_connectCancelled && !m_walkCancelled && m_ui.confirmHostKey(text));
        },
        Qt::QueuedConnection);
    return result.get();
}

Result TunnelController::connectOffThread(TunnelClient& client, const QString& context) {
    Result result = Result::failure(tr("Not connected"));
    m_connecting = &client;
    m_connectingId = client.id();
    m_connectCancelled = false;
    QEventLoop loop;
    SshForward& forward = client.forward();
    std::thread worker([this, &forward, &result, &loop, context] {
        result = forward.connectSession([this, context](const QString& host, ssh_key key) {
            return m_keys.verify(
                host, key, [this](const QString& text) { return askOnUiThread(text); }, context);
        });
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    m_connecting = nullptr;
    m_connectingId = 0;
    return result;
}

void TunnelController::removeTunnel(qint64 id, State endState, const QString& error) {
    bool was = false;
    while (TunnelChannel* channel = findChannel(id)) {
        channel->disconnectChannel();
        delete channel;
        was = true;
    }
    while (TunnelClient* client = findClient(id)) {
        if (client == m_connecting) {
            // Stopped while connecting: the connect gives up within one poll slice, and the start with it.
            m_connectCancelled = true;
            client->forward().cancelConnect();
            break;
        }
        client->disconnectClient();
        delete client;
    }
    if (was) {
        emit runningChanged(id, false);
    }
    setState(id, Status{endState, 0, 0, error});
}

void TunnelController::setState(qint64 id, const Status& status) {
    const Status before = m_status.value(id);
    if (status.state == Stopped) {
        m_status.remove(id);
    } else {
        m_status.insert(id, status);
    }
    if (before.state != status.state || before.attempt != status.attempt || before.error != status.error) {
        emit stateChanged(id, status.state);
    }
}

int TunnelController::countIn(State state) const {
    int n = 0;
    for (const Status& s : m_status) {
        n += s.state == state ? 1 : 0;
    }
    return n;
}

void TunnelController::checkSessionsNow() {
    for (TunnelClient* client : findChildren<TunnelClient*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (client != m_connecting) {
            client->forward().checkNow();
        }
    }
}

void TunnelController::forwardEvent(qint64 id, quint64 serial, const QString& name, const QString& context,
                                    const ForwardEvent& event) {
    const TunnelClient* client = findClient(id);
    if (!client || client->serial() != serial || !findChannel(id)) {
        return;  // stopped or started anew meanwhile
    }
    const QString reason = event.reason.section(QLatin1Char('\n'), 0, 0);
    switch (event.kind) {
        case ForwardEvent::Dropped:
            m_ui.log(tr("Tunnel %1 dropped: %2").arg(name, reason));
            emit tunnelDropped(id, name, reason);
            if (!reconnects(id)) {
                giveUp(id, name, context, SshForward::tr("Reconnecting is off"));
            }
            break;
        case ForwardEvent::Reconnecting:
            if (!reconnects(id)) {
                giveUp(id, name, context, SshForward::tr("Reconnecting is off"));
                break;
            }
            m_ui.log(tr("Tunnel %1: reconnecting, attempt %2 in %3 s.")
                         .arg(name)
                         .arg(event.attempt)
                         .arg(QString::number(event.delayMs / 1000.0, 'f', 1)));
            setState(id, Status{Reconnecting, event.attempt, event.delayMs, reason});
            break;
        case ForwardEvent::Reconnected:
            m_ui.log(tr("Tunnel %1 reconnected.").arg(name));
            setState(id, Status{Running, 0, 0, QString()});
            emit tunnelRestored(id, name);
            break;
        case ForwardEvent::Failed:
            giveUp(id, name, context, event.reason);
            break;
    }
}

void TunnelController::giveUp(qint64 id, const QString& name, const QString& context, const QString& error) {
    m_ui.log(tr("Tunnel %1 failed: %2").arg(name, error.section(QLatin1Char('\n'), 0, 0)));
    removeTunnel(id, Failed, startErrorText(error) + QLatin1Char('\n') + context);
    if (runningCount() == 0 && !busy()) {
        setToolbar(true, false, false);
    }
}

bool TunnelController::Createtunnel(const TunnelRecord& record, const QString& User, const QString& Pass) {
    ForwardSettings settings;
    settings.host = record.SSHHost;
    settings.port = record.SSHPort;
    settings.user = User.trimmed().isEmpty() ? record.SSHUser : User;
    settings.password = Pass.trimmed().isEmpty() ? record.SSHPassword : Pass;
    settings.keyFile = m_ui.keyFile(record);
    settings.timeoutSeconds = 5;
    settings.localPort = record.LocalPort;
    settings.destHost = record.RemoteHost;
    settings.destPort = record.RemotePort;
    settings.keepAliveSeconds = m_supervision.keepAliveSeconds;
    settings.keepAliveCount = m_supervision.keepAliveCount;
    // Whether it comes back is decided each time it drops (reconnects()), so a change of the setting
    // reaches tunnels that run already.
    settings.reconnect = true;

    auto* client = new TunnelClient(record.ID, settings, this);
    m_newtunnelNEW = client;
    client->forward().setAuthPrompts(uiThreadPrompts(this, m_ui, [this] { return !m_connectCancelled && !m_walkCancelled; }));
    setState(record.ID, Status{Connecting, 0, 0, QString()});
    Result started = connectOffThread(*client, contextText(record));
    if (m_connectCancelled || (!started && started.error() == SshForward::cancelledText())) {
        // Stopped (Stop, Stop All, or the window closes) while it connected: given up without a message.
        m_connectCancelled = false;
        removeTunnel(record.ID);
        return false;
    }
    if (started) {
        auto* channel = new TunnelChannel(record.ID, client, this);
        m_newtunnelNEWChannel = channel;
        // Events of the relay thread come to this thread; a reconnect checks the stored key and never asks.
        const quint64 serial = client->serial();
        const qint64 id = record.ID;
        const QString name = record.TunnelName;
        const QString context = contextText(record);
        started = channel->connectChannel(
            [this, id, serial, name, context](const ForwardEvent& event) {
                QMetaObject::invokeMethod(
                    this, [=, this] { forwardEvent(id, serial, name, context, event); }, Qt::QueuedConnection);
            },
            [this, context](const QString& host, ssh_key key) {
                return m_keys.verify(
                    host, key, [](const QString&) { return false; }, context);
            });
    }
    if (!started) {
        removeTunnel(record.ID);
        m_ui.log(tr("Tunnel %1 did not start (SSH server %2:%3, local port %4): %5")
                     .arg(record.TunnelName, record.SSHHost)
                     .arg(record.SSHPort)
                     .arg(record.LocalPort)
                     .arg(started.error().section(QLatin1Char('\n'), 0, 0)));
        m_ui.showError(startErrorText(started.error()) + QLatin1Char('\n') + contextText(record));
        return false;
    }
    emit runningChanged(record.ID, true);
    setState(record.ID, Status{Running, 0, 0, QString()});
    return true;
}

bool TunnelController::Deletetunnel(qint64 id) {
    removeTunnel(id);
    return true;
}

bool TunnelController::DeleteAlltunnel() {
    const QList<qint64> ids = runningIds();
    const QList<TunnelChannel*> channels = findChildren<TunnelChannel*>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype i = channels.size() - 1; i >= 0; --i) {
        channels.at(i)->disconnectChannel();
        delete channels.at(i);
    }
    const QList<TunnelClient*> clients = findChildren<TunnelClient*>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype i = clients.size() - 1; i >= 0; --i) {
        if (clients.at(i) == m_connecting) {
            m_connectCancelled = true;
            clients.at(i)->forward().cancelConnect();
            continue;
        }
        clients.at(i)->disconnectClient();
        delete clients.at(i);
    }
    for (qint64 id : ids) {
        emit runningChanged(id, false);
    }
    for (qint64 id : m_status.keys()) {
        if (m_connecting == nullptr || id != m_connectingId) {
            setState(id, Status{});
        }
    }
    return true;
}

void TunnelController::cancelAll() {
    m_walkCancelled = true;
    DeleteAlltunnel();
}

bool TunnelController::TunnelsStart(bool Status, bool All, const TunnelRecord& current, const QList<TunnelRecord>& rows,
                                    const QString& User, const QString& Pass) {
    if (All && !Status) {
        return DeleteAlltunnel();
    }
    if (All) {
        // Tunnels that run (or are reconnecting) go on as they are; the failed ones start again.
        bool result = true;
        for (const TunnelRecord& row : rows) {
            if (m_walkCancelled) {
                return false;
            }
            if (isRunning(row.ID)) {
                continue;
            }
            if (row.Enable == 1 && !row.SSHUser.trimmed().isEmpty() &&
                (!row.SSHPassword.trimmed().isEmpty() || m_ui.passwordOptional(row))) {
                result = Createtunnel(row, QString(), QString());
            }
        }
        return result;
    }
    if (!Status) {
        return Deletetunnel(current.ID);
    }
    Deletetunnel(current.ID);
    return Createtunnel(current, User, Pass);
}

void TunnelController::setToolbar(bool startAll, bool restartAll, bool stopAll) {
    const Toolbar next{startAll, restartAll, stopAll};
    if (next == m_toolbar)
        return;
    m_toolbar = next;
    emit toolbarChanged();
}

void TunnelController::enableStopAllAndRestartAll() {
    setToolbar(m_toolbar.startAll, true, true);
}

bool TunnelController::Start(const TunnelRecord& current, int rowCount) {
    return guarded([&] {
        m_ui.clearRecordListFlag();
        m_ui.log(tr("Starting tunnel %1.").arg(current.TunnelName));
        m_credentialsObtained = false;
        QString user, password;
        if (!m_ui.userPass(current, user, password)) {
            return false;
        }
        m_credentialsObtained = true;
        if (!TunnelsStart(true, false, current, {}, user, password)) {
            return false;
        }
        m_ui.log(tr("Tunnel %1 started.").arg(current.TunnelName));
        setToolbar(m_toolbar.startAll, m_toolbar.restartAll, true);
        if (runningCount() == rowCount) {
            setToolbar(false, true, true);
        }
        return true;
    });
}

bool TunnelController::Stop(const TunnelRecord& current) {
    return interrupting([&] {
        m_ui.clearRecordListFlag();
        m_ui.log(tr("Stopping tunnel %1.").arg(current.TunnelName));
        if (!TunnelsStart(false, false, current, {})) {
            return false;
        }
        m_ui.log(tr("Tunnel %1 stopped.").arg(current.TunnelName));
        if (runningCount() == 0) {
            setToolbar(true, false, false);
        }
        return true;
    });
}

bool TunnelController::Restart(const TunnelRecord& current) {
    return guarded([&] {
        m_ui.clearRecordListFlag();
        m_ui.log(tr("Stopping tunnel %1.").arg(current.TunnelName));
        if (!TunnelsStart(false, false, current, {})) {
            return false;
        }
        setToolbar(m_toolbar.startAll, m_toolbar.restartAll, true);
        m_ui.log(tr("Tunnel %1 stopped.").arg(current.TunnelName));
        m_ui.log(tr("Starting tunnel %1.").arg(current.TunnelName));
        QString user, password;
        if (!m_ui.userPass(current, user, password)) {
            return false;
        }
        if (!TunnelsStart(true, false, current, {}, user, password)) {
            return false;
        }
        m_ui.log(tr("Tunnel %1 started.").arg(current.TunnelName));
        return true;
    });
}

bool TunnelController::StartAll(const QList<TunnelRecord>& rows) {
    return guarded([&] {
        m_ui.clearRecordListFlag();
        if (rows.isEmpty()) {
            return false;
        }
        setToolbar(false, false, false);
        m_ui.log(tr("Starting all tunnels."));
        enableStopAllAndRestartAll();
        if (!TunnelsStart(true, true, TunnelRecord(), rows) || m_walkCancelled) {
            return false;
        }
        setToolbar(false, true, true);
        m_ui.log(tr("All tunnels started."));
        return true;
    });
}

bool TunnelController::StopAll() {
    return interrupting([&] {
        m_ui.clearRecordListFlag();
        m_walkCancelled = true;
        setToolbar(false, false, false);
        m_ui.log(tr("Stopping all tunnels."));
        if (!TunnelsStart(false, true, TunnelRecord(), {})) {
            return false;
        }
        setToolbar(true, false, false);
        m_ui.log(tr("All tunnels stopped."));
        return true;
    });
}

bool TunnelController::RestartAll(const QList<TunnelRecord>& rows) {
    return guarded([&] {
        m_ui.clearRecordListFlag();
        setToolbar(false, false, false);
        m_ui.log(tr("Stopping all tunnels."));
        enableStopAllAndRestartAll();
        if (!TunnelsStart(false, true, TunnelRecord(), {})) {
            return false;
        }
        m_ui.log(tr("All tunnels stopped."));
        m_ui.log(tr("Starting all tunnels."));
        if (!TunnelsStart(true, true, TunnelRecord(), rows) || m_walkCancelled) {
            return false;
        }
        setToolbar(false, true, true);
        m_ui.log(tr("All tunnels started."));
        return true;
    });
}

bool TunnelController::Deletehostkey(const TunnelRecord& current) {
    if (m_keys.deleteKeyFile(current.SSHHost)) {
        m_ui.showInformation(tr("Host key deleted successful.") + QLatin1Char('\n') +
                             tr("Restart application and try again."));
        return true;
    }
    m_ui.showError(tr("Host key cannot be deleted."));
    return false;
}
