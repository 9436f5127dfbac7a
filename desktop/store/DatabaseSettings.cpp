#include "DatabaseSettings.h"

#include <QEventLoop>
#include <QSettings>

#include <qt6keychain/keychain.h>

#include "PrivateFiles.h"

namespace {

const QString kPassword = QStringLiteral("Database/Password");
const QString kPlace = QStringLiteral("Database/PasswordPlace");
const QString kInSecretStore = QStringLiteral("SecretStore");
const QString kKey = QStringLiteral("Database password");

QString& serviceName() {
    static QString name = QStringLiteral("Tarnwick");
    return name;
}

QSettings settings() {
    return QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
}

// Runs a job of the secret store to its end (it answers through the event loop).
Result runJob(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(kKey);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (job.error() != QKeychain::NoError) {
        return Result::failure(job.errorString());
    }
    return Result::success();
}

}  // namespace

QString DatabaseSettings::defaultPassword() {
    return QStringLiteral("Harbonix2461");
}

void DatabaseSettings::setSecretServiceName(const QString& service) {
    serviceName() = service;
}

Result DatabaseSettings::load(QString& password, Place& place) {
    QSettings s = settings();
    if (s.value(kPlace).toString() == kInSecretStore) {
        place = Place::SecretStore;
        QKeychain::ReadPasswordJob job(serviceName());
        Result r = runJob(job);
        if (!r) {
            password = defaultPassword();
            return Result::failure(
                tr("The database password is kept in the secret store, which did not give it: %1")
                    .arg(r.error()));
        }
        password = job.textData();
        return Result::success();
    }
    if (s.contains(kPassword)) {
        place = Place::SettingsFile;
        password = s.value(kPassword).toString();
        return Result::success();
    }
    place = Place::Default;
    password = defaultPassword();
    return Result::success();
}

QString DatabaseSettings::password() {
    QString password;
    Place place = Place::Default;
    (void)load(password, place);
    return password;
}

Result DatabaseSettings::store(const QString& password, Place* where) {
    QKeychain::WritePasswordJob job(serviceName());
    job.setTextData(password);
    QSettings s = settings();
    if (runJob(job)) {
        s.setValue(kPlace, kInSecretStore);
        s.remove(kPassword);
        s.sync();
        if (where) {
            *where = Place::SecretStore;
        }
        return s.status() == QSettings::NoError ? Result::success()
                                                : Result::failure(tr("Cannot write %1").arg(s.fileName()));
    }
    s.setValue(kPlace, QStringLiteral("SettingsFile"));
    s.setValue(kPassword, password);
    s.sync();
    if (s.status() != QSettings::NoError) {
        return Result::failure(tr("Cannot write %1").arg(s.fileName()));
    }
    // The settings file now holds a secret: it must be the user's only.
    Result r = PrivateFiles::makeFile(s.fileName());
    if (r && where) {
        *where = Place::SettingsFile;
    }
    return r;
}
