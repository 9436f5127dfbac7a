#include "StoreTexts.h"

QString StoreTexts::portRange() {
    return tr("The port must be a whole number from 1 to 65535.");
}

QString StoreTexts::invalidHost() {
    return tr("Enter valid Host!");
}

QString StoreTexts::invalidMAC() {
    return tr("Invalid MAC address.");
}

QString StoreTexts::tunnelExists(const QString& name) {
    return tr("Tunnel ") + name + tr(" already exists!");
}

QString StoreTexts::localPortExists(const QString& port) {
    return tr("Local Port ") + port + tr(" already exists.");
}

QString StoreTexts::runningTunnel() {
    return tr("You can not edit a running tunnel!");
}

QString StoreTexts::deleteAllTunnels() {
    return tr("Delete all tunnels?");
}

QString StoreTexts::invalidOldPassword() {
    return tr("Invalid old ssh password!");
}

QString StoreTexts::passwordsDiffer() {
    return tr("New and confirmed password are not equal!");
}

QString StoreTexts::changeCompleted() {
    return tr("Change competed succesfuly.");
}
