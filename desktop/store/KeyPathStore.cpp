#include "KeyPathStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "TunnelRecord.h"

namespace {

const QString kTunnels = QStringLiteral("tunnels");
const QString kSftp = QStringLiteral("sftp");
const QString kPath = QStringLiteral("path");
const QString kHost = QStringLiteral("host");
const QString kPort = QStringLiteral("port");

}  // namespace

KeyPathStore::KeyPathStore(const QString& folder)
    : m_file(folder.isEmpty() ? QString() : QDir(folder).filePath(fileName())) {}

QJsonObject KeyPathStore::load() const {
    if (m_file.isEmpty()) {
        return {};
    }
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(f.readAll()).object();
}

Result KeyPathStore::save(const QJsonObject& all) const {
    if (m_file.isEmpty()) {
        return Result::failure(tr("No data folder"));
    }
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly)) {
        return Result::failure(f.errorString());
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(all).toJson());
    if (!f.commit()) {
        return Result::failure(f.errorString());
    }
    return Result::success();
}

QString KeyPathStore::sftpName(const QString& host, int port, const QString& user) {
    return user + QLatin1Char('@') + host.toLower() + QLatin1Char(':') + QString::number(port);
}

QString KeyPathStore::tunnelKey(const TunnelRecord& tunnel) const {
    const QJsonObject entry = load().value(kTunnels).toObject().value(tunnel.TunnelName).toObject();
    if (entry.value(kHost).toString().compare(tunnel.SSHHost, Qt::CaseInsensitive) != 0 ||
        entry.value(kPort).toInt() != tunnel.SSHPort) {
        return QString();
    }
    return entry.value(kPath).toString();
}

Result KeyPathStore::setTunnelKey(const TunnelRecord& tunnel, const QString& path) {
    QJsonObject all = load();
    QJsonObject tunnels = all.value(kTunnels).toObject();
    if (path.trimmed().isEmpty()) {
        if (!tunnels.contains(tunnel.TunnelName)) {
            return Result::success();
        }
        tunnels.remove(tunnel.TunnelName);
    } else {
        tunnels.insert(tunnel.TunnelName,
                       QJsonObject{{kPath, path.trimmed()}, {kHost, tunnel.SSHHost}, {kPort, tunnel.SSHPort}});
    }
    all.insert(kTunnels, tunnels);
    return save(all);
}

Result KeyPathStore::renameTunnel(const QString& from, const QString& to) {
    QJsonObject all = load();
    QJsonObject tunnels = all.value(kTunnels).toObject();
    if (from == to || (!tunnels.contains(from) && !tunnels.contains(to))) {
        return Result::success();
    }
    const QJsonValue entry = tunnels.take(from);
    // Whatever was kept under the new name belonged to another tunnel.
    tunnels.remove(to);
    if (!entry.isUndefined()) {
        tunnels.insert(to, entry);
    }
    all.insert(kTunnels, tunnels);
    return save(all);
}

Result KeyPathStore::removeTunnel(const QString& name) {
    QJsonObject all = load();
    QJsonObject tunnels = all.value(kTunnels).toObject();
    if (!tunnels.contains(name)) {
        return Result::success();
    }
    tunnels.remove(name);
    all.insert(kTunnels, tunnels);
    return save(all);
}

Result KeyPathStore::removeAllTunnels() {
    QJsonObject all = load();
    if (all.value(kTunnels).toObject().isEmpty()) {
        return Result::success();
    }
    all.remove(kTunnels);
    return save(all);
}

QString KeyPathStore::sftpKey(const QString& host, int port, const QString& user) const {
    return load().value(kSftp).toObject().value(sftpName(host, port, user)).toString();
}

Result KeyPathStore::setSftpKey(const QString& host, int port, const QString& user, const QString& path) {
    QJsonObject all = load();
    QJsonObject logins = all.value(kSftp).toObject();
    const QString name = sftpName(host, port, user);
    if (path.trimmed().isEmpty()) {
        if (!logins.contains(name)) {
            return Result::success();
        }
        logins.remove(name);
    } else {
        logins.insert(name, path.trimmed());
    }
    all.insert(kSftp, logins);
    return save(all);
}

Result KeyPathStore::removeAllSftp() {
    QJsonObject all = load();
    if (all.value(kSftp).toObject().isEmpty()) {
        return Result::success();
    }
    all.remove(kSftp);
    return save(all);
}

bool KeyPathStore::passwordOptional(const QString& keyFile) {
    const QString agent = qEnvironmentVariable("SSH_AUTH_SOCK");
    if (!agent.isEmpty() && QFileInfo::exists(agent)) {
        return true;
    }
    return !keyFile.trimmed().isEmpty() && QFileInfo(keyFile.trimmed()).isFile();
}
