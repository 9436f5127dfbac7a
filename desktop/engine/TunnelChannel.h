#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "Result.h"
#include "TunnelClient.h"

// The local forward of a running tunnel, named "newChannel_" + ID (tag 2): listens on
// 127.0.0.1:SourcePort and carries each connection through its client to DestHost:DestPort.
class TunnelChannel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag CONSTANT)
    Q_PROPERTY(int SourcePort READ sourcePort CONSTANT)
    Q_PROPERTY(QString DestHost READ destHost CONSTANT)
    Q_PROPERTY(int DestPort READ destPort CONSTANT)

public:
    static constexpr int kTag = 2;
    static QString nameFor(qint64 id) { return QStringLiteral("newChannel_") + QString::number(id); }

    TunnelChannel(qint64 id, TunnelClient* client, QObject* parent);
    ~TunnelChannel() override;

    qint64 id() const { return m_id; }
    int tag() const { return kTag; }
    TunnelClient* client() const { return m_client; }
    int sourcePort() const;
    QString destHost() const;
    int destPort() const;
    // Credentials of the client (for the credentials dialog).
    QString user() const { return m_client ? m_client->user() : QString(); }
    QString password() const { return m_client ? m_client->password() : QString(); }

    // Opens the listener and starts relaying; `events` and `verify` serve a reconnect (see SshForward).
    Result connectChannel(ForwardEventHandler events = {}, HostKeyVerifier verify = {});
    // Closes the listener and every forwarded connection; the port is free when this returns.
    void disconnectChannel();

private:
    qint64 m_id;
    QPointer<TunnelClient> m_client;
};
