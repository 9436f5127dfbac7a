#include "ServerLinkSettings.h"

#include <QSettings>

namespace {

const char* const kConnectKey = "ServerConnectTimeout";
const char* const kTransferKey = "ServerTransferTimeout";
const char* const kUseTlsKey = "ServerUseTls";
const char* const kPlainWarnedKey = "ServerPlainWarningShown";
const QString kCertificatesGroup = QStringLiteral("ServerCertificates");

QSettings settings() {
    return QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
}

int seconds(const char* key, int fallback) {
    bool ok = false;
    const int v = settings().value(QLatin1String(key)).toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

// A key of the certificates group: the address in lower case ("[::1]:21200", "host:21200"), so the same
// server written differently keeps one pin. QSettings escapes the characters it reserves.
QString certificateKey(const QString& address) {
    return kCertificatesGroup + QLatin1Char('/') + address.trimmed().toLower();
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

bool ServerLinkSettings::useTls() {
    return settings().value(QLatin1String(kUseTlsKey), true).toBool();
}

void ServerLinkSettings::setUseTls(bool on) {
    QSettings s = settings();
    s.setValue(QLatin1String(kUseTlsKey), on);
    if (on) {
        s.remove(QLatin1String(kPlainWarnedKey));
    }
}

bool ServerLinkSettings::plainWarningShown() {
    return settings().value(QLatin1String(kPlainWarnedKey), false).toBool();
}

void ServerLinkSettings::setPlainWarningShown(bool shown) {
    settings().setValue(QLatin1String(kPlainWarnedKey), shown);
}

QString ServerLinkSettings::pinnedCertificate(const QString& address) {
    return settings().value(certificateKey(address)).toString();
}

void ServerLinkSettings::pinCertificate(const QString& address, const QString& fingerprint) {
    settings().setValue(certificateKey(address), fingerprint);
}

bool ServerLinkSettings::forgetCertificate(const QString& address) {
    QSettings s = settings();
    const QString key = certificateKey(address);
    if (!s.contains(key)) {
        return false;
    }
    s.remove(key);
    return true;
}
