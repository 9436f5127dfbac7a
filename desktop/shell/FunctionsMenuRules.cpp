#include "FunctionsMenuRules.h"

#include <QStringList>

const QStringList& FunctionsMenuRules::tunnelItems() {
    static const QStringList items = {
        QStringLiteral("PStart"),
        QStringLiteral("PRestart"),
        QStringLiteral("PStop"),
        QStringLiteral("SSHHostTools1"),
        QStringLiteral("RemoteHostTools1"),
        QStringLiteral("PingSSHHost1"),
        QStringLiteral("traceroute1"),
        QStringLiteral("DNSRecordQuery1"),
        QStringLiteral("Putty1"),
        QStringLiteral("PingRemoteHost1"),
        QStringLiteral("ARPingRemoteHost"),
        QStringLiteral("RDPRemoteHost1"),
        QStringLiteral("WebRemoteHost1"),
        QStringLiteral("PortScan1"),
        QStringLiteral("Deletehostkey1"),
    };
    return items;
}

QList<FunctionsMenuRules::State> FunctionsMenuRules::compute(const Input& in) {
    QList<State> states;
    states.append({QStringLiteral("PClearLog"), !in.gridVisible, std::nullopt});
    states.append({QStringLiteral("Passwords1"), true, std::nullopt});
    for (const QString& name : tunnelItems()) {
        std::optional<bool> enabled = in.hasCurrentRow;
        if (in.hasCurrentRow && name == QLatin1String("PStart")) {
            enabled = !in.currentRunning;
        } else if (in.hasCurrentRow && (name == QLatin1String("PRestart") || name == QLatin1String("PStop"))) {
            enabled = in.currentRunning;
        }
        states.append({name, in.gridVisible, enabled});
    }
    if (in.hasCurrentRow && !in.anyRunning) {
        states.append({QStringLiteral("tbtnStart"), std::nullopt, true});
        states.append({QStringLiteral("tbtnStop"), std::nullopt, false});
        states.append({QStringLiteral("tbtnRestart"), std::nullopt, false});
    }
    return states;
}
