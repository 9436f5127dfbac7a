#include "ToolsCommands.h"

#include <QWidget>

#include "Dialogs.h"
#include "KnownPorts.h"
#include "QuickPortCheck.h"
#include "TFrmPortScan.h"
#include "ToolsSettings.h"

ToolsCommands::ToolsCommands(const QString& dataFolder, ToolsHooks hooks, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder), m_hooks(std::move(hooks)), m_check(new QuickPortCheck(this)) {
    connect(m_check, &QuickPortCheck::finished, this, [this](const QuickPortCheck::Outcome& outcome) {
        if (outcome.open) {
            m_hooks.log(tr("Port %1%2 is openned")
                            .arg(m_port)
                            .arg(KnownPorts::GetPortDescription(m_port, KnownPorts::Table::QuickCheck)));
            m_hooks.log(tr("Scan completed"));
        } else {
            Dialogs::error(m_owner, outcome.error);
            m_hooks.log(outcome.error);
            m_hooks.log(tr("Scan failed"));
        }
        emit busyChanged(false);
    });
}

ToolsCommands::~ToolsCommands() = default;

bool ToolsCommands::busy() const {
    return m_check->running();
}

void ToolsCommands::PortScan(QWidget* owner) {
    TFrmPortScan scanner(m_dataFolder, owner);
    Dialogs::instance().exec(scanner);
}

void ToolsCommands::portScan(QWidget* owner, const QString& Host, int Port) {
    if (busy()) {
        return;
    }
    m_owner = owner;
    m_host = Host;
    m_port = Port;
    m_hooks.showLog();
    m_hooks.log(tr("Scan started"));
    m_check->start(Host, Port, ToolsSettings::portCheckTimeoutSeconds() * 1000);
    emit busyChanged(true);
}

void ToolsCommands::LocalPort(QWidget* owner, const TunnelRecord& tunnel) {
    portScan(owner, QStringLiteral("127.0.0.1"), tunnel.LocalPort);
}

void ToolsCommands::SSHPort(QWidget* owner, const TunnelRecord& tunnel) {
    portScan(owner, tunnel.SSHHost, tunnel.SSHPort);
}

void ToolsCommands::RemotePort(QWidget* owner, const TunnelRecord& tunnel) {
    if (busy()) {
        return;
    }
    if (!m_hooks.isRunning(tunnel.ID) && !m_hooks.startTunnel(tunnel)) {
        return;
    }
    portScan(owner, tunnel.RemoteHost, tunnel.RemotePort);
}
