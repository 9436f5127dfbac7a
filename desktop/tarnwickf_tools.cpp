// The network tools: Tools → Port Scan, and the quick port check of the Functions menu.
#include <QAction>

#include "TunnelListModel.h"
#include "ToolsCommands.h"
#include "TDMData.h"
#include "tarnwickf.h"

void TFormTarnwick::wireTools() {
    ToolsHooks hooks;
    hooks.log = [this](const QString& line) { appendLog(line); };
    hooks.showLog = [this] {
        setRecordListFlag(false);
        showTab(1);
    };
    hooks.isRunning = [this](qint64 id) { return m_tunnels->isRunning(id); };
    // The Start command of the Functions menu on the current tunnel; the check goes on after it unless
    // its credentials prompt was cancelled.
    hooks.startTunnel = [this](const TunnelRecord&) {
        if (!tunnelsIdle()) {
            return false;
        }
        runFunction(QStringLiteral("PStart"));
        return m_tunnels->credentialsObtained() && !m_closePending;
    };
    auto* tools = new ToolsCommands(m_data.MYAPPPATH(), std::move(hooks), this);
    tools->setObjectName(QStringLiteral("ToolsCommands"));

    connect(action(QStringLiteral("PortScan2")), &QAction::triggered, tools, [this, tools] { tools->PortScan(this); });
    setFeatureReady(QStringLiteral("PortScan2"), true);

    const std::pair<const char*, void (ToolsCommands::*)(QWidget*, const TunnelRecord&)> checks[] = {
        {"LocalPort1", &ToolsCommands::LocalPort},
        {"SSHPort1", &ToolsCommands::SSHPort},
        {"RemotePort1", &ToolsCommands::RemotePort}};
    for (const auto& [name, command] : checks) {
        connect(action(QLatin1String(name)), &QAction::triggered, tools, [this, tools, command = command] {
            if (const std::optional<TunnelRecord> current = currentTunnel()) {
                (tools->*command)(this, *current);
            }
        });
        setFeatureReady(QLatin1String(name), true);
    }
    // One quick check at a time: its entries wait while one runs.
    connect(tools, &ToolsCommands::busyChanged, this, [this, checks](bool busy) {
        for (const auto& check : checks) {
            setFeatureReady(QLatin1String(check.first), !busy);
        }
    });
}
