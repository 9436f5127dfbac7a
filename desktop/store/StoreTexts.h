#pragma once

#include <QCoreApplication>
#include <QString>

// The messages of the tunnel store in the current interface language. The port-range text is the one
// message every window shows when a port is outside 1 to 65535.
class StoreTexts {
    Q_DECLARE_TR_FUNCTIONS(StoreTexts)

public:
    static QString portRange();
    static QString invalidHost();
    static QString invalidMAC();
    static QString tunnelExists(const QString& name);
    static QString localPortExists(const QString& port);
    static QString runningTunnel();
    static QString deleteAllTunnels();
    static QString invalidOldPassword();
    static QString passwordsDiffer();
    static QString changeCompleted();
};
