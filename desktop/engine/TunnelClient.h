#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "SshForward.h"

// The SSH client of a running tunnel, named "newtunnelNEW_" + ID (tag 1). Holds the session and the
// credentials it was started with, which the credentials dialog reads back.
class TunnelClient : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag CONSTANT)
    Q_PROPERTY(QString HostName READ hostName CONSTANT)
    Q_PROPERTY(int Port READ port CONSTANT)
    Q_PROPERTY(QString User READ user CONSTANT)
    Q_PROPERTY(QString Password READ password CONSTANT)
    Q_PROPERTY(int Timeout READ timeout CONSTANT)

public:
    static constexpr int kTag = 1;
    static QString nameFor(qint64 id) { return QStringLiteral("newtunnelNEW_") + QString::number(id); }

    TunnelClient(qint64 id, const ForwardSettings& settings, QObject* parent);
    ~TunnelClient() override;

    qint64 id() const { return m_id; }
    // Tells this client from an earlier one of the same tunnel.
    quint64 serial() const { return m_serial; }
    int tag() const { return kTag; }
    QString hostName() const { return m_forward->settings().host; }
    int port() const { return m_forward->settings().port; }
    QString user() const { return m_forward->settings().user; }
    QString password() const { return m_forward->settings().password; }
    int timeout() const { return m_forward->settings().timeoutSeconds; }

    SshForward& forward() { return *m_forward; }
    // Ends every forwarded connection and the session.
    void disconnectClient();

private:
    qint64 m_id;
    quint64 m_serial;
    std::unique_ptr<SshForward> m_forward;
};
