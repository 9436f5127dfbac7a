#include "ServerLinkSettings.h"

#include <QSettings>

namespace {

const char* const kConnectKey = "ServerConnectTimeout";
const char* const kTransferKey = "ServerTransferTimeout";

QSettings settings() {
    return QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
}

int seconds(const char* key, int fallback) {
    bool ok = false;
    const int v = settings().value(QLatin1String(key)).toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

}  // namespace

int ServerLinkSettings::connectTimeoutSeconds() {
    return seconds(kConnectKey, 10);
}

int ServerLinkSettings::transferTimeoutSeconds() {
    return seconds(kTransferKey, 120);
}

void ServerLinkSettings::setConnectTimeoutSeconds(int seconds) {
    settings().setValue(QLatin1String(kConnectKey), seconds);
}

void ServerLinkSettings::setTransferTimeoutSeconds(int seconds) {
    settings().setValue(QLatin1String(kTransferKey), seconds);
}
