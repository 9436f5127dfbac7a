#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>

#include "Result.h"

struct TunnelRecord;

// The private key files that tunnels and SFTP log-ins use, kept beside the database in a file of their
// own ("keypaths.json", 0600): the database file travels to the server and to other desktops, and key
// paths name files of this machine only.
//
// A tunnel's entry is found by its name and only while the tunnel still points at the SSH server it was
// set for (host and port), so a database that arrives from elsewhere never reuses a path under a name
// that now means another server. SFTP log-ins are found by host, port and user.
class KeyPathStore {
    Q_DECLARE_TR_FUNCTIONS(KeyPathStore)

public:
    explicit KeyPathStore(const QString& folder);

    static QString fileName() { return QStringLiteral("keypaths.json"); }

    QString tunnelKey(const TunnelRecord& tunnel) const;
    // An empty path removes the entry.
    Result setTunnelKey(const TunnelRecord& tunnel, const QString& path);
    Result renameTunnel(const QString& from, const QString& to);
    Result removeTunnel(const QString& name);
    Result removeAllTunnels();

    QString sftpKey(const QString& host, int port, const QString& user) const;
    Result setSftpKey(const QString& host, int port, const QString& user, const QString& path);
    Result removeAllSftp();

    // Whether a log-in can do without a password: an SSH agent is there (SSH_AUTH_SOCK names an existing
    // socket) or the key file exists.
    static bool passwordOptional(const QString& keyFile);

private:
    QJsonObject load() const;
    Result save(const QJsonObject& all) const;
    static QString sftpName(const QString& host, int port, const QString& user);

    QString m_file;
};
