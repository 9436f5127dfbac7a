// The network tools: Tools → Port Scan, the quick port check of the Functions menu, ping, traceroute,
// the DNS record query, the remote ping, whois, the MAC vendor lookup and the reference-list downloads.
#include <QAction>

#include "NetToolsCommands.h"
#include "ReferenceCommands.h"
#include "ToolViewer.h"

#include "HostKeyStore.h"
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

    wireNetTools();
}

void TFormTarnwick::wireNetTools() {
    NetToolsHooks hooks;
    hooks.currentTunnel = [this] { return currentTunnel(); };
    hooks.strtools = &strtools;
    hooks.strtools1 = &strtools1;
    hooks.fromLogin = [this] { return FromLogin; };
    hooks.log = [this](const QString& line) { appendLog(line); };
    hooks.showLog = [this] {
        setRecordListFlag(false);
        showTab(1);
    };
    hooks.showRecords = [this] {
        setRecordListFlag(true);
        showTab(1);
    };
    hooks.records = records();
    hooks.userPass = [this](QString& user, QString& password) { return UserPass(user, password); };
    hooks.keyFile = [this](const TunnelRecord& t) { return keyFile(t); };
    hooks.keys = m_keys.get();
    hooks.confirmHostKey = [this](const QString& text) { return confirmHostKey(text); };

    auto* viewer = new ToolViewer(this);
    auto* net = new NetToolsCommands(hooks, viewer, this);
    net->setObjectName(QStringLiteral("NetToolsCommands"));
    auto* lists = new ReferenceCommands(m_data.MYAPPPATH(), hooks, viewer, net, this);
    lists->setObjectName(QStringLiteral("ReferenceCommands"));

    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Ping1", [this, net] { net->Ping1Click(this); }},
        {"raceroute1", [this, net] { net->raceroute1Click(this); }},
        {"PingSSHHost1", [this, net] { net->PingSSHHost1Click(this); }},
        {"traceroute1", [this, net] { net->traceroute1Click(this); }},
        {"DNSRecordQuery1", [this, net] { net->DNSRecordQuery1Click(this); }},
        {"PingRemoteHost1", [this, net] { net->PingRemoteHost1Click(this); }},
        {"WhoIS2", [lists] { lists->WhoIS2Click(); }},
        {"WhoIS1", [lists] { lists->WhoIS1Click(); }},
        {"MACAddressLookup2", [lists] { lists->MACAddressLookup2Click(); }},
        {"MACAddressLookup1", [lists] { lists->MACAddressLookup1Click(); }},
        {"ipv4addressspacecsv1", [lists] { lists->UpdateDB_MAC_IP_HOST(1, true); }},
        {"tldservlist1", [lists] { lists->UpdateDB_MAC_IP_HOST(2, true); }},
        {"ouitxt1", [lists] { lists->UpdateDB_MAC_IP_HOST(3, true); }},
    };
    for (const auto& [name, run] : commands) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, run);
        setFeatureReady(QLatin1String(name), true);
    }
    setFeatureReady(QStringLiteral("tbtnDownload"), true);
}
