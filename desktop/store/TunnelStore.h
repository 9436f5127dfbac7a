#pragma once

#include <functional>

#include <QList>
#include <QString>

#include <optional>

#include "LoginRecord.h"
#include "Result.h"
#include "TunnelRecord.h"

class KeyPathStore;
class SqlDatabase;
class SqlStatement;
class TDMData;

// The tunnel records and their extra logins in the local store: insert or update, delete (with the
// tunnel's logins), delete all, the name and local-port lookups of the editor, the logins of one tunnel
// and the changes of SSH user or password for one tunnel or for all of them. Opens the connection
// when it is closed.
class TunnelStore {
public:
    explicit TunnelStore(TDMData& data);

    // Stores one tunnel: updated when a row with t.ID exists, else inserted (the store assigns the ID).
    // newId receives the ID of the stored row.
    Result InsUpdtarnwick(const TunnelRecord& t, qint64* newId = nullptr);
    // Deletes the tunnel and its logins.
    Result deleteTunnel(qint64 id);
    // Deletes every tunnel and every login.
    Result deleteAll();

    Result tunnel(qint64 id, std::optional<TunnelRecord>& out);
    Result tunnels(QList<TunnelRecord>& out);

    // A tunnel name as it is stored: without trailing blanks (exports and the server link drop them, so
    // "Web tunnel " and "Web tunnel" would collide on import).
    static QString storedName(const QString& name);
    // The ID of the tunnel with this name (names compare without regard to letter case, trailing blanks
    // ignored).
    Result findTunnelName(const QString& name, std::optional<qint64>& id);
    // The IDs of the tunnels listening on this local port.
    Result findLocalPort(int port, QList<qint64>& ids);

    // The name of a copy: "Copy of " + name, cut to the column's 254 characters.
    static QString copyName(const QString& name);

    // Extra logins of a tunnel, lowest ID first.
    Result logins(qint64 tunnelId, QList<LoginRecord>& out);
    // The login with the lowest ID; nullopt when the tunnel has none.
    Result firstLogin(qint64 tunnelId, std::optional<LoginRecord>& out);
    // Inserts the login and sets its ID.
    Result insertLogin(LoginRecord& login);
    Result updateLogin(const LoginRecord& login);
    Result deleteLogin(qint64 loginId);
    Result deleteTunnelLogins(qint64 tunnelId);

    // The stored SSH password of a tunnel (empty when none).
    Result storedPassword(qint64 id, QString& out);
    Result setSSHUser(qint64 id, const QString& user);
    Result setSSHPassword(qint64 id, const QString& password);
    Result setAllSSHUsers(const QString& user);
    Result setAllSSHPasswords(const QString& password);

    // The old-password check of the change dialog: the stored password with trailing blanks removed
    // must equal the typed text exactly.
    static bool oldPasswordMatches(const QString& stored, const QString& typed);

private:
    // The key files of the tunnels follow renames and removals.
    KeyPathStore keyPaths() const;
    Result db(SqlDatabase*& out);
    Result run(const QString& sql, const QList<std::pair<QString, QVariant>>& values);
    // Runs a query and hands every row to onRow.
    Result select(const QString& sql, const QList<std::pair<QString, QVariant>>& values,
                  const std::function<void(const SqlStatement&)>& onRow);

    TDMData& m_data;
};
