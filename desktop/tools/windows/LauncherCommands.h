#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

#include "Launchers.h"
#include "TunnelRecord.h"

class QWidget;

// What the launchers need from the main window.
struct LauncherHooks {
    std::function<std::optional<TunnelRecord>()> currentTunnel;
    // The tunnel's SSH user and password (stored, else prompted); false when cancelled.
    std::function<bool(QString& user, QString& password)> userPass;
    // The tunnel's first login, prompted for when either value is blank; false when cancelled.
    std::function<bool(QString& user, QString& password)> userPassFromLogins;
    // The tunnel's first login as stored, without a prompt (empty values when there is none).
    std::function<std::pair<QString, QString>(qint64 id)> firstLogin;
    std::function<bool(qint64 id)> isRunning;
    // Starts a tunnel as the Start command does; false when its credentials prompt was cancelled.
    std::function<bool(const TunnelRecord&)> startTunnel;
    // Opens an address in the browser (QDesktopServices::openUrl when not set).
    std::function<bool(const QUrl&)> openUrl;
};

// The launchers of the SSH Host Tools and Remote Host Tools sub-menus: PuTTY (SSH, Telnet), the console
// SSH client, Remote Desktop and the browser. Those aimed at the remote host connect to the tunnel's
// local end and start the tunnel first when it does not run. A program that cannot be started is
// reported in an error box.
class LauncherCommands : public QObject {
    Q_OBJECT

public:
    LauncherCommands(LauncherHooks hooks, QObject* parent = nullptr);

    void Putty1Click(QWidget* owner);
    void SSH2Click(QWidget* owner);
    void SSH1Click(QWidget* owner);
    void Telnet1Click(QWidget* owner);
    void RDPRemoteHost1Click(QWidget* owner);
    void SSH3Click(QWidget* owner);
    void WebBrowse(QWidget* owner, const QString& protokol);

private:
    // The current tunnel, started first when it does not run; nullopt when its prompt was cancelled.
    std::optional<TunnelRecord> startedTunnel();
    void puttySsh(QWidget* owner, const QString& host, int port, const QString& user, const QString& password);
    void launch(QWidget* owner, const Launchers::Command& command);

    LauncherHooks m_hooks;
};
