#include "TunnelController.h"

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
    emit busyChanged(true);
    const bool ok = f();
    --m_busy;
    emit busyChanged(false);
    return ok;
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
    if (error == HostKeyStore::notVerifiedText()) {
        return tr("Host key not verified.") + QLatin1Char('\n') +
               tr("Please delete host key, restart application and try again.");
    }
    return error;
}

bool TunnelController::askOnUiThread(const QString& text) {
    if (QThread::currentThread() == thread()) {
        return m_ui.confirmHostKey(text);
    }
    std::promise<bool> answer;
    std::future<bool> result = answer.get_future();
    QMetaObject::invokeMethod(
        this, [this, &answer, text] { answer.set_value(m_ui.confirmHostKey(text)); }, Qt::QueuedConnection);
    return result.get();
}

Result TunnelController::connectOffThread(TunnelClient& client) {
    Result result = Result::failure(QStringLiteral("Not connected"));
    m_connecting = &client;
    m_connectCancelled = false;
    QEventLoop loop;
    SshForward& forward = client.forward();
    std::thread worker([this, &forward, &result, &loop] {
        result = forward.connectSession([this](const QString& host, ssh_key key) {
            return m_keys.verify(host, key, [this](const QString& text) { return askOnUiThread(text); });
        });
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    m_connecting = nullptr;
    return result;
}

void TunnelController::removeTunnel(qint64 id) {
    bool was = false;
    while (TunnelChannel* channel = findChannel(id)) {
        channel->disconnectChannel();
        delete channel;
        was = true;
    }
    while (TunnelClient* client = findClient(id)) {
        if (client == m_connecting) {
            // Stopped while connecting: the start gives up once the connect returns.
            m_connectCancelled = true;
            break;
        }
        client->disconnectClient();
        delete client;
    }
    if (was) {
        emit runningChanged(id, false);
    }
}

bool TunnelController::Createtunnel(const TunnelRecord& record, const QString& User, const QString& Pass) {
    ForwardSettings settings;
    settings.host = record.SSHHost;
    settings.port = record.SSHPort;
    settings.user = User.trimmed().isEmpty() ? record.SSHUser : User;
    settings.password = Pass.trimmed().isEmpty() ? record.SSHPassword : Pass;
    settings.timeoutSeconds = 5;
    settings.localPort = record.LocalPort;
    settings.destHost = record.RemoteHost;
    settings.destPort = record.RemotePort;

    auto* client = new TunnelClient(record.ID, settings, this);
    m_newtunnelNEW = client;
    Result started = connectOffThread(*client);
    if (m_connectCancelled) {
        // Every tunnel was stopped (for instance the window closes) while this one connected.
        m_connectCancelled = false;
        removeTunnel(record.ID);
        return false;
    }
    if (started) {
        auto* channel = new TunnelChannel(record.ID, client, this);
        m_newtunnelNEWChannel = channel;
        started = channel->connectChannel();
    }
    if (!started) {
        removeTunnel(record.ID);
        m_ui.showError(startErrorText(started.error()));
        return false;
    }
    emit runningChanged(record.ID, true);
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
            continue;
        }
        clients.at(i)->disconnectClient();
        delete clients.at(i);
    }
    for (qint64 id : ids) {
        emit runningChanged(id, false);
    }
    return true;
}

bool TunnelController::TunnelsStart(bool Status, bool All, const TunnelRecord& current, const QList<TunnelRecord>& rows,
                                    const QString& User, const QString& Pass) {
    if (All && !Status) {
        return DeleteAlltunnel();
    }
    if (All) {
        bool result = DeleteAlltunnel();
        for (const TunnelRecord& row : rows) {
            if (row.Enable == 1 && !row.SSHUser.trimmed().isEmpty() && !row.SSHPassword.trimmed().isEmpty()) {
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
    return guarded([&] {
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
        if (!TunnelsStart(true, true, TunnelRecord(), rows)) {
            return false;
        }
        setToolbar(false, true, true);
        m_ui.log(tr("All tunnels started."));
        return true;
    });
}

bool TunnelController::StopAll() {
    return guarded([&] {
        m_ui.clearRecordListFlag();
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
        if (!TunnelsStart(true, true, TunnelRecord(), rows)) {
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
