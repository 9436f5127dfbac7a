#include "SupervisionSettings.h"

#include <QSettings>

namespace {

const char* const kReconnect = "ReconnectTunnels";
const char* const kNoReconnect = "NoReconnectTunnels";
const char* const kInterval = "KeepAliveInterval";
const char* const kCount = "KeepAliveCount";
const char* const kNotify = "NotifyTunnelDrops";

QSettings settings() {
    return QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
}

int positive(const QSettings& s, const char* key, int fallback) {
    bool ok = false;
    const int v = s.value(QLatin1String(key)).toInt(&ok);
    return ok && v > 0 ? qMin(v, 3600) : fallback;
}

}  // namespace

TunnelController::Supervision SupervisionSettings::read() {
    const QSettings s = settings();
    TunnelController::Supervision result;
    result.reconnect = s.value(QLatin1String(kReconnect), 1).toInt() != 0;
    const QStringList ids = s.value(QLatin1String(kNoReconnect)).toStringList();
    for (const QString& id : ids) {
        bool ok = false;
        const qint64 value = id.trimmed().toLongLong(&ok);
        if (ok)
            result.noReconnect.insert(value);
    }
    result.keepAliveSeconds = positive(s, kInterval, result.keepAliveSeconds);
    result.keepAliveCount = positive(s, kCount, result.keepAliveCount);
    return result;
}

void SupervisionSettings::write(const TunnelController::Supervision& supervision) {
    QSettings s = settings();
    s.setValue(QLatin1String(kReconnect), supervision.reconnect ? 1 : 0);
    QStringList ids;
    for (const qint64 id : supervision.noReconnect) {
        ids << QString::number(id);
    }
    ids.sort();
    s.setValue(QLatin1String(kNoReconnect), ids);
    s.setValue(QLatin1String(kInterval), supervision.keepAliveSeconds);
    s.setValue(QLatin1String(kCount), supervision.keepAliveCount);
}

bool SupervisionSettings::reconnects(qint64 id) {
    return !read().noReconnect.contains(id);
}

void SupervisionSettings::setReconnects(qint64 id, bool on) {
    TunnelController::Supervision supervision = read();
    if (on) {
        supervision.noReconnect.remove(id);
    } else {
        supervision.noReconnect.insert(id);
    }
    write(supervision);
}

bool SupervisionSettings::notifyDrops() {
    return settings().value(QLatin1String(kNotify), 1).toInt() != 0;
}

void SupervisionSettings::setNotifyDrops(bool on) {
    settings().setValue(QLatin1String(kNotify), on ? 1 : 0);
}
