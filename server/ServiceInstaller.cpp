#include "ServiceInstaller.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "IniFile.h"
#include "ServerConfig.h"
#include "TarnwickServerMng.h"

namespace {

QString envOr(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

Result ensureUser(const QString& user, const QString& home) {
    if (getpwnam(user.toLocal8Bit().constData())) {
        return Result::success();
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(envOr("TARNWICK_USERADD", QStringLiteral("useradd")),
            {QStringLiteral("--system"), QStringLiteral("--user-group"), QStringLiteral("--no-create-home"),
             QStringLiteral("--home-dir"), home, QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), user});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return Result::failure(QStringLiteral("Cannot create the system user %1: %2")
                                   .arg(user, QString::fromLocal8Bit(p.readAll()).trimmed()));
    }
    if (!getpwnam(user.toLocal8Bit().constData())) {
        return Result::failure(QStringLiteral("Cannot create the system user %1").arg(user));
    }
    return Result::success();
}

Result giveTo(const QString& path, const QString& user) {
    const passwd* pw = getpwnam(user.toLocal8Bit().constData());
    if (!pw) {
        return Result::failure(QStringLiteral("No such user: %1").arg(user));
    }
    if (::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0 && geteuid() == 0) {
        return Result::failure(QStringLiteral("Cannot hand %1 to %2").arg(path, user));
    }
    return Result::success();
}

}  // namespace

QString ServiceInstaller::serviceUser() {
    return envOr("TARNWICK_SERVICE_USER", QString::fromLatin1(kDefaultUser));
}

QString ServiceInstaller::serviceHome() {
    return envOr("TARNWICK_SERVICE_HOME", QString::fromLatin1(kDefaultHome));
}

Result ServiceInstaller::checkProgramPath(const QString& program) {
    QFileInfo info(program);
    QString path = info.absoluteFilePath();
    for (;;) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            return Result::failure(QStringLiteral("Cannot check %1").arg(path));
        }
        // A sticky folder (/tmp) lets others add names but not replace ours.
        const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !sticky) {
            return Result::failure(
                QStringLiteral("%1 can be written by other users: the service would run whatever they put there. "
                               "Remove their write permission first.")
                    .arg(path));
        }
        if (path == QLatin1String("/")) {
            break;
        }
        path = QFileInfo(path).absolutePath();
    }
    return Result::success();
}

Result ServiceInstaller::prepare(ServiceManager::Service& service) {
    const QString user = serviceUser();
    const QString home = QDir(serviceHome()).absolutePath();
    Result r = ensureUser(user, home);
    if (!r) {
        return r;
    }
    if (!QDir().mkpath(home)) {
        return Result::failure(QStringLiteral("Cannot create %1").arg(home));
    }
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString iniPath = home + QStringLiteral("/TarnwickServer.ini");
    if (!QFile::exists(iniPath)) {
        IniFile ini;
        r = ini.setValue(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH"), home + QStringLiteral("/tarnwick.abs"));
        if (r) {
            r = ini.setValue(QStringLiteral("SERVER"), QStringLiteral("DSPORT"), QStringLiteral("21200"));
        }
        if (r) {
            r = ini.setValue(QStringLiteral("SERVER"), QStringLiteral("TLS"), QStringLiteral("1"));
        }
        if (r) {
            r = ini.save(iniPath);
        }
        if (!r) {
            return r;
        }
        QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    r = giveTo(home, user);
    for (const QFileInfo& f : QDir(home).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (r) {
            r = giveTo(f.absoluteFilePath(), user);
        }
    }
    if (!r) {
        return r;
    }
    service.user = user;
    service.environment = {{QStringLiteral("TARNWICKSERVER_HOME"), home}};
    service.writablePaths = {home};
    ServerConfig config;
    if (ServerConfig::load(iniPath, config)) {
        const QString databaseFolder = QFileInfo(config.DatabaseName).absolutePath();
        if (databaseFolder != home) {
            service.writablePaths << QStringLiteral("-") + databaseFolder;
        }
    }
    service.noRestartExitCode = TarnwickServerMng::kConfigurationExitCode;
    return Result::success();
}
