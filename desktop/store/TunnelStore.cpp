#include "TunnelStore.h"

#include "KeyPathStore.h"

#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoreSql.h"
#include "TDMData.h"

namespace {

// Texts typed by the user are stored as they are; an empty text is stored as empty, not as NULL.
QVariant text(const QString& s) {
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

Result bindAll(SqlStatement& q, const QList<std::pair<QString, QVariant>>& values) {
    for (const auto& [name, value] : values) {
        Result r = q.bind(name, value);
        if (!r) {
            return r;
        }
    }
    return Result::success();
}

QList<std::pair<QString, QVariant>> tunnelValues(const TunnelRecord& t) {
    return {{QStringLiteral("TunnelName"), text(TunnelStore::storedName(t.TunnelName))},
            {QStringLiteral("LocalPort"), t.LocalPort},
            {QStringLiteral("SSHHost"), text(t.SSHHost)},
            {QStringLiteral("RemoteMAC"), text(t.RemoteMAC)},
            {QStringLiteral("SSHPort"), t.SSHPort},
            {QStringLiteral("SSHUser"), text(t.SSHUser)},
            {QStringLiteral("SSHPassword"), text(t.SSHPassword)},
            {QStringLiteral("RemoteHost"), text(t.RemoteHost)},
            {QStringLiteral("RemotePort"), t.RemotePort},
            {QStringLiteral("Enable"), t.Enable},
            {QStringLiteral("Remark"), text(t.Remark)}};
}

LoginRecord loginFrom(const SqlStatement& q) {
    LoginRecord l;
    l.ID = q.value(QStringLiteral("ID")).toLongLong();
    l.TUNNELID = q.value(QStringLiteral("TUNNELID")).toLongLong();
    l.TUser = q.value(QStringLiteral("TUser")).toString();
    l.TPassword = q.value(QStringLiteral("TPassword")).toString();
    l.Remark = q.value(QStringLiteral("Remark")).toString();
    return l;
}

}  // namespace

TunnelStore::TunnelStore(TDMData& data) : m_data(data) {}

KeyPathStore TunnelStore::keyPaths() const {
    return KeyPathStore(m_data.MYAPPPATH());
}

Result TunnelStore::db(SqlDatabase*& out) {
    out = &m_data.ABSDatabase1();
    if (!out->isOpen()) {
        return m_data.ReopenDatabase();
    }
    return Result::success();
}

Result TunnelStore::run(const QString& sql, const QList<std::pair<QString, QVariant>>& values) {
    SqlDatabase* d = nullptr;
    Result r = db(d);
    if (!r) {
        return r;
    }
    SqlStatement q(*d, sql);
    r = bindAll(q, values);
    return r ? q.exec() : r;
}

Result TunnelStore::select(const QString& sql, const QList<std::pair<QString, QVariant>>& values,
                           const std::function<void(const SqlStatement&)>& onRow) {
    SqlDatabase* d = nullptr;
    Result r = db(d);
    if (!r) {
        return r;
    }
    SqlStatement q(*d, sql);
    r = bindAll(q, values);
    if (!r) {
        return r;
    }
    while (q.next()) {
        onRow(q);
    }
    return q.status();
}

Result TunnelStore::InsUpdtarnwick(const TunnelRecord& t, qint64* newId) {
    SqlDatabase* d = nullptr;
    Result r = db(d);
    if (!r) {
        return r;
    }
    std::optional<TunnelRecord> existing;
    r = tunnel(t.ID, existing);
    if (!r) {
        return r;
    }
    QList<std::pair<QString, QVariant>> values = tunnelValues(t);
    if (existing) {
        values.append({QStringLiteral("ID"), existing->ID});
        r = run(StoreSql::upd_tarnwick, values);
        if (r && newId) {
            *newId = existing->ID;
        }
        if (r && existing->TunnelName != t.TunnelName) {
            r = keyPaths().renameTunnel(existing->TunnelName, t.TunnelName);
        }
        return r;
    }
    r = run(StoreSql::Ins_tarnwick, values);
    if (r && newId) {
        *newId = d->lastInsertId();
    }
    return r;
}

Result TunnelStore::deleteTunnel(qint64 id) {
    SqlDatabase* d = nullptr;
    Result r = db(d);
    if (!r) {
        return r;
    }
    SqlTransaction tx(*d);
    if (!tx.begun()) {
        return tx.begun();
    }
    std::optional<TunnelRecord> existing;
    r = tunnel(id, existing);
    if (r) {
        r = run(StoreSql::del_tarnwick, {{QStringLiteral("ID"), id}});
    }
    if (r) {
        r = run(StoreSql::DelTunnelLogins, {{QStringLiteral("TUNNELID"), id}});
    }
    if (r) {
        r = tx.commit();
    }
    if (r && existing) {
        r = keyPaths().removeTunnel(existing->TunnelName);
    }
    return r;
}

Result TunnelStore::deleteAll() {
    SqlDatabase* d = nullptr;
    Result r = db(d);
    if (!r) {
        return r;
    }
    SqlTransaction tx(*d);
    if (!tx.begun()) {
        return tx.begun();
    }
    r = run(StoreSql::delall_tarnwick, {});
    if (r) {
        r = run(StoreSql::DelAllLogins, {});
    }
    if (r) {
        r = tx.commit();
    }
    return r ? keyPaths().removeAllTunnels() : r;
}

Result TunnelStore::tunnel(qint64 id, std::optional<TunnelRecord>& out) {
    out.reset();
    return select(StoreSql::sel_tarnwick, {{QStringLiteral("ID"), id}},
                  [&](const SqlStatement& q) { out = TunnelRecord::fromStatement(q); });
}

Result TunnelStore::tunnels(QList<TunnelRecord>& out) {
    out.clear();
    return select(StoreSql::selall_tarnwick, {},
                  [&](const SqlStatement& q) { out.append(TunnelRecord::fromStatement(q)); });
}

QString TunnelStore::storedName(const QString& name) {
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isSpace()) {
        --end;
    }
    return name.left(end);
}

Result TunnelStore::findTunnelName(const QString& name, std::optional<qint64>& id) {
    id.reset();
    return select(StoreSql::sel_TunnelName_tarnwick, {{QStringLiteral("TunnelName"), text(storedName(name))}},
                  [&](const SqlStatement& q) {
                      if (!id) {
                          id = q.value(QStringLiteral("ID")).toLongLong();
                      }
                  });
}

Result TunnelStore::findLocalPort(int port, QList<qint64>& ids) {
    ids.clear();
    return select(StoreSql::sel_LocalPort_tarnwick, {{QStringLiteral("LocalPort"), port}},
                  [&](const SqlStatement& q) { ids.append(q.value(QStringLiteral("ID")).toLongLong()); });
}

QString TunnelStore::copyName(const QString& name) {
    return QString(QStringLiteral("Copy of ") + name).left(254);
}

Result TunnelStore::logins(qint64 tunnelId, QList<LoginRecord>& out) {
    out.clear();
    return select(StoreSql::QSelTLogins, {{QStringLiteral("TUNNELID"), tunnelId}},
                  [&](const SqlStatement& q) { out.append(loginFrom(q)); });
}

Result TunnelStore::firstLogin(qint64 tunnelId, std::optional<LoginRecord>& out) {
    out.reset();
    QList<LoginRecord> all;
    Result r = logins(tunnelId, all);
    if (r && !all.isEmpty()) {
        out = all.first();
    }
    return r;
}

Result TunnelStore::insertLogin(LoginRecord& login) {
    SqlDatabase* d = nullptr;
    Result r = db(d);
    if (!r) {
        return r;
    }
    r = run(StoreSql::INSTLogins, {{QStringLiteral("TUNNELID"), login.TUNNELID},
                                   {QStringLiteral("TUser"), text(login.TUser)},
                                   {QStringLiteral("TPassword"), text(login.TPassword)},
                                   {QStringLiteral("Remark"), text(login.Remark)}});
    if (r) {
        login.ID = d->lastInsertId();
    }
    return r;
}

Result TunnelStore::updateLogin(const LoginRecord& login) {
    return run(QStringLiteral("update TLogins set TUser = :TUser, TPassword = :TPassword, Remark = :Remark "
                              "where ID = :ID"),
               {{QStringLiteral("TUser"), text(login.TUser)},
                {QStringLiteral("TPassword"), text(login.TPassword)},
                {QStringLiteral("Remark"), text(login.Remark)},
                {QStringLiteral("ID"), login.ID}});
}

Result TunnelStore::deleteLogin(qint64 loginId) {
    return run(QStringLiteral("delete from TLogins where ID = :ID"), {{QStringLiteral("ID"), loginId}});
}

Result TunnelStore::deleteTunnelLogins(qint64 tunnelId) {
    return run(StoreSql::DelTunnelLogins, {{QStringLiteral("TUNNELID"), tunnelId}});
}

Result TunnelStore::storedPassword(qint64 id, QString& out) {
    out.clear();
    return select(QStringLiteral("select SSHPassword from tarnwick where ID = :ID"), {{QStringLiteral("ID"), id}},
                  [&](const SqlStatement& q) { out = q.value(0).toString(); });
}

Result TunnelStore::setSSHUser(qint64 id, const QString& user) {
    return run(QStringLiteral("update tarnwick set SSHUser = :SSHUser where ID = :ID"),
               {{QStringLiteral("SSHUser"), text(user)}, {QStringLiteral("ID"), id}});
}

Result TunnelStore::setSSHPassword(qint64 id, const QString& password) {
    return run(QStringLiteral("update tarnwick set SSHPassword = :SSHPassword where ID = :ID"),
               {{QStringLiteral("SSHPassword"), text(password)}, {QStringLiteral("ID"), id}});
}

Result TunnelStore::setAllSSHUsers(const QString& user) {
    return run(QStringLiteral("update tarnwick set SSHUser = :SSHUser"), {{QStringLiteral("SSHUser"), text(user)}});
}

Result TunnelStore::setAllSSHPasswords(const QString& password) {
    return run(QStringLiteral("update tarnwick set SSHPassword = :SSHPassword"),
               {{QStringLiteral("SSHPassword"), text(password)}});
}

bool TunnelStore::oldPasswordMatches(const QString& stored, const QString& typed) {
    qsizetype end = stored.size();
    while (end > 0 && stored.at(end - 1) <= QLatin1Char(' ')) {
        --end;
    }
    return stored.left(end) == typed;
}
