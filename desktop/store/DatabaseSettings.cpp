#include "DatabaseSettings.h"

#include <QSettings>

namespace {
const QString kKey = QStringLiteral("Database/Password");
}

QString DatabaseSettings::defaultPassword() {
    return QStringLiteral("Harbonix2461");
}

QString DatabaseSettings::password() {
    QSettings settings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
    return settings.value(kKey, defaultPassword()).toString();
}

void DatabaseSettings::setPassword(const QString& password) {
    QSettings settings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
    settings.setValue(kKey, password);
}
