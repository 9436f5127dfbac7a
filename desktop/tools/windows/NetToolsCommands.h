#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

#include "NetToolsHooks.h"

class QWidget;
class ToolJob;
class ToolViewer;

// Ping, traceroute, the DNS record query and the remote ping of the main window. Ping and traceroute
// write into the text viewer line by line from a thread of their own; the DNS query fills the record
// list; the remote ping runs "ping" on the tunnel's SSH host and writes to the log pane.
class NetToolsCommands : public QObject {
    Q_OBJECT

public:
    NetToolsCommands(NetToolsHooks hooks, ToolViewer* viewer, QObject* parent = nullptr);
    ~NetToolsCommands() override;

    // The host prompt of the Tools entries: the remembered host (the tunnel's SSH host unless the menu
    // came from the PIN window; the default host when blank) in an input box; nullopt when cancelled,
    // empty or invalid (the invalid host is shown in an error box).
    std::optional<QString> promptHost(QWidget* owner, const QString& caption);

    void Ping1Click(QWidget* owner);
    void raceroute1Click(QWidget* owner);
    void PingSSHHost1Click(QWidget* owner);
    void traceroute1Click(QWidget* owner);
    void DNSRecordQuery1Click(QWidget* owner);
    void PingRemoteHost1Click(QWidget* owner);

    void MyPing(const QString& HOST);
    void MyTraceroute(QWidget* owner, const QString& HOST);

    // True while the DNS query or the remote ping runs.
    bool dnsRunning() const;
    bool remoteRunning() const;

signals:
    void dnsFinished();
    void remoteFinished();

private:
    NetToolsHooks m_hooks;
    ToolViewer* m_viewer;
    ToolJob* m_dns;
    ToolJob* m_remote;
    std::shared_ptr<std::atomic<bool>> m_dnsCancel;
    std::shared_ptr<std::atomic<bool>> m_remoteCancel;
    QMetaObject::Connection m_traceEnd;
};
