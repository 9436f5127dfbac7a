#include "LauncherCommands.h"

#include <QDesktopServices>

#include "Dialogs.h"
#include "PasswordHandOff.h"
#include "ValueChecks.h"

namespace {

const char* const kLocalHost = "127.0.0.1";

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

}  // namespace

LauncherCommands::LauncherCommands(LauncherHooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks)) {
    if (!m_hooks.openUrl) {
        m_hooks.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
}

std::optional<TunnelRecord> LauncherCommands::startedTunnel() {
    const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
    if (!current) {
        return std::nullopt;
    }
    if (!m_hooks.isRunning(current->ID) && !m_hooks.startTunnel(*current)) {
        return std::nullopt;
    }
    return current;
}

void LauncherCommands::launch(QWidget* owner, const Launchers::Command& command) {
    if (const Result r = Launchers::start(command); !r) {
        Dialogs::error(owner, r.error());
    }
}

void LauncherCommands::puttySsh(QWidget* owner, const QString& host, int port, const QString& user,
                                const QString& password) {
    QString passwordFile;
    if (!blank(user) && !blank(password)) {
        if (const Result r = PasswordHandOff::offer(password, passwordFile); !r) {
            Dialogs::error(owner, r.error());
            return;
        }
    }
    if (const Result r = Launchers::start(Launchers::puttySsh(host, port, user, passwordFile)); !r) {
        PasswordHandOff::withdraw(passwordFile);
        Dialogs::error(owner, r.error());
    }
}

void LauncherCommands::Putty1Click(QWidget* owner) {
    const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
    QString user;
    QString password;
    if (!current || !m_hooks.userPass(user, password)) {
        return;
    }
    if (!IsValidHost(current->SSHHost)) {
        Dialogs::error(owner, tr("Ivalid host:") + QStringLiteral("\n\r") + current->SSHHost);
        return;
    }
    puttySsh(owner, current->SSHHost, current->SSHPort, user, password);
}

void LauncherCommands::SSH2Click(QWidget* owner) {
    const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
    QString user;
    QString password;
    if (!current || !m_hooks.userPass(user, password)) {
        return;
    }
    if (!IsValidHost(current->SSHHost)) {
        Dialogs::error(owner, tr("Ivalid host:") + QStringLiteral("\n\r") + current->SSHHost);
        return;
    }
    launch(owner, Launchers::terminalSsh(current->SSHHost, current->SSHPort, user));
}

void LauncherCommands::SSH1Click(QWidget* owner) {
    const std::optional<TunnelRecord> current = startedTunnel();
    QString user;
    QString password;
    if (!current || !m_hooks.userPassFromLogins(user, password)) {
        return;
    }
    puttySsh(owner, QLatin1String(kLocalHost), current->LocalPort, user, password);
}

void LauncherCommands::Telnet1Click(QWidget* owner) {
    if (const std::optional<TunnelRecord> current = startedTunnel()) {
        launch(owner, Launchers::puttyTelnet(QLatin1String(kLocalHost), current->LocalPort));
    }
}

void LauncherCommands::RDPRemoteHost1Click(QWidget* owner) {
    if (const std::optional<TunnelRecord> current = startedTunnel()) {
        launch(owner, Launchers::remoteDesktop(QLatin1String(kLocalHost), current->LocalPort));
    }
}

void LauncherCommands::SSH3Click(QWidget* owner) {
    const std::optional<TunnelRecord> current = startedTunnel();
    QString user;
    QString password;
    if (!current || !m_hooks.userPassFromLogins(user, password)) {
        return;
    }
    launch(owner, Launchers::terminalSsh(QLatin1String(kLocalHost), current->LocalPort, user));
}

void LauncherCommands::WebBrowse(QWidget* owner, const QString& protokol) {
    const std::optional<TunnelRecord> current = startedTunnel();
    if (!current) {
        return;
    }
    const auto [user, password] = m_hooks.firstLogin(current->ID);
    const QUrl url = Launchers::browseUrl(protokol, current->LocalPort, user, password);
    if (!m_hooks.openUrl(url)) {
        Dialogs::error(owner, tr("Cannot open %1").arg(url.toDisplayString(QUrl::RemovePassword)));
    }
}
