// The network tools: Tools → Port Scan, the quick port check of the Functions menu, ping, traceroute,
// the DNS record query, the remote ping, whois, the MAC vendor lookup, the reference-list downloads,
// Wake-up and Arping, the launchers (PuTTY, SSH, Remote Desktop, browser) and Internet IP information.
#include <QAction>

#include "LauncherCommands.h"
#include "NetToolsCommands.h"
#include "ReferenceCommands.h"
#include "RemoteHostCommands.h"
#include "TFrmInetIPInfo.h"
#include "ToolViewer.h"

#include "HostKeyStore.h"
#include "TunnelListModel.h"
#include "ToolsCommands.h"
#include "TDMData.h"
#include "TunnelController.h"
#include "TunnelStore.h"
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
    hooks.askPassphrase = [this](const QString& file, bool again, QString& passphrase) {
        return askPassphrase(file, again, passphrase);
    };
    hooks.answerQuestions = [this](const SshQuestions& questions, QStringList& answers) {
        return answerQuestions(questions, answers);
    };

    auto* viewer = new ToolViewer(this);
    auto* net = new NetToolsCommands(hooks, viewer, this);
    net->setObjectName(QStringLiteral("NetToolsCommands"));
    auto* lists = new ReferenceCommands(m_data.MYAPPPATH(), hooks, viewer, net, this);
    lists->setObjectName(QStringLiteral("ReferenceCommands"));
    auto* remote = new RemoteHostCommands(hooks, this);
    remote->setObjectName(QStringLiteral("RemoteHostCommands"));

    LauncherHooks launch;
    launch.currentTunnel = [this] { return currentTunnel(); };
    launch.userPass = [this](QString& user, QString& password) { return UserPass(user, password); };
    launch.userPassFromLogins = [this](QString& user, QString& password) { return UserPassFromLogins(user, password); };
    launch.firstLogin = [this](qint64 id) {
        std::optional<LoginRecord> first;
        if (!TunnelStore(m_data).firstLogin(id, first) || !first) {
            return std::pair<QString, QString>();
        }
        return std::pair<QString, QString>(first->TUser, first->TPassword);
    };
    launch.isRunning = [this](qint64 id) { return m_tunnels->isRunning(id); };
    // The Start command of the Functions menu on the current tunnel; the launcher goes on after it unless
    // its credentials prompt was cancelled.
    launch.startTunnel = [this](const TunnelRecord&) {
        if (!tunnelsIdle()) {
            return false;
        }
        runFunction(QStringLiteral("PStart"));
        return m_tunnels->credentialsObtained() && !m_closePending;
    };
    auto* launchers = new LauncherCommands(std::move(launch), this);
    launchers->setObjectName(QStringLiteral("LauncherCommands"));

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
        {"WakeupRemoteHost1", [this, remote] { remote->WakeupRemoteHost1Click(this); }},
        {"ARPingRemoteHost", [this, remote] { remote->ARPingRemoteHostClick(this); }},
        {"Putty1", [this, launchers] { launchers->Putty1Click(this); }},
        {"SSH2", [this, launchers] { launchers->SSH2Click(this); }},
        {"SSH1", [this, launchers] { launchers->SSH1Click(this); }},
        {"Telnet1", [this, launchers] { launchers->Telnet1Click(this); }},
        {"RDPRemoteHost1", [this, launchers] { launchers->RDPRemoteHost1Click(this); }},
        {"WebRemoteHost1", [this, launchers] { launchers->WebBrowse(this, QStringLiteral("http")); }},
        {"Browsehttps1", [this, launchers] { launchers->WebBrowse(this, QStringLiteral("https")); }},
        {"SSH3", [this, launchers] { launchers->SSH3Click(this); }},
        {"InetIPInfo1", [this] { TFrmInetIPInfo::InetIPInfo1Click(this); }},
    };
    for (const auto& [name, run] : commands) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, run);
        setFeatureReady(QLatin1String(name), true);
    }
    setFeatureReady(QStringLiteral("tbtnDownload"), true);
}
