#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "TunnelRecord.h"

class QuickPortCheck;
class QWidget;

// What the tools need from the main window.
struct ToolsHooks {
    // Appends a line to the log pane.
    std::function<void(const QString&)> log;
    // Shows the log pane: clears the record-list flag, selects the Log tab, hides the tunnel grid.
    std::function<void()> showLog;
    // Starts a tunnel as the Start command does; false when the user cancelled its credentials prompt
    // (or nothing could start now). True also when the start failed.
    std::function<bool(const TunnelRecord&)> startTunnel;
    std::function<bool(qint64 id)> isRunning;
};

// The commands of the network tools: Tools → Port Scan opens the scanner window, and the Functions menu's
// quick port check of the current tunnel (Local Port, SSH Port, Remote Port) writes to the log pane.
// A quick check runs off the window's thread with a time-out (a setting, default 5 s); while it runs
// busy() is true.
class ToolsCommands : public QObject {
    Q_OBJECT

public:
    ToolsCommands(const QString& dataFolder, ToolsHooks hooks, QObject* parent = nullptr);
    ~ToolsCommands() override;

    // PortScan2: the port scanner window, modal, freed when closed.
    void PortScan(QWidget* owner);

    // The quick check of one port: "Scan started", then "Port … is openned" and "Scan completed", or the
    // error in a box and in the log and "Scan failed".
    void portScan(QWidget* owner, const QString& Host, int Port);
    void LocalPort(QWidget* owner, const TunnelRecord& tunnel);
    void SSHPort(QWidget* owner, const TunnelRecord& tunnel);
    // Starts the tunnel first when it does not run; dropped when its credentials prompt is cancelled.
    void RemotePort(QWidget* owner, const TunnelRecord& tunnel);

    bool busy() const;

signals:
    void busyChanged(bool busy);

private:
    QString m_dataFolder;
    ToolsHooks m_hooks;
    QuickPortCheck* m_check;
    QPointer<QWidget> m_owner;
    QString m_host;
    int m_port = 0;
};
