#include "SftpLoginStore.h"

#include "FileSql.h"
#include "FileStoreSql.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"

namespace {

// Typed texts are stored as they are; an empty text is stored as empty, not as NULL.
QVariant text(const QString& s) {
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

FileStoreSql::Values key(const QString& host, int port, const QString& user) {
    return {
        {QStringLiteral("HOST"), text(host)}, {QStringLiteral("PORT"), port}, {QStringLiteral("USERNAME"), text(user)}};
}

}  // namespace

SftpLoginStore::SftpLoginStore(TDMData& data) : m_data(data) {}

Result SftpLoginStore::list(QList<SftpLogin>& out) {
    out.clear();
    SqlDatabase* db = nullptr;
    if (Result r = FileStoreSql::database(m_data, db); !r) {
        return r;
    }
    return FileStoreSql::select(*db, FileSql::SelAllSftp, {}, [&out](const SqlStatement& q) {
        SftpLogin l;
        l.HOST = q.value(QStringLiteral("HOST")).toString();
        l.PORT = q.value(QStringLiteral("PORT")).toInt();
        l.USERNAME = q.value(QStringLiteral("USERNAME")).toString();
        l.PASS = q.value(QStringLiteral("PASS")).toString();
        l.REMARK = q.value(QStringLiteral("REMARK")).toString();
        out.append(l);
    });
}

Result SftpLoginStore::save(const SftpLogin& login) {
    SqlDatabase* db = nullptr;
    if (Result r = FileStoreSql::database(m_data, db); !r) {
        return r;
    }
    SqlTransaction tx(*db);
    if (!tx.begun()) {
        return tx.begun();
    }
    const FileStoreSql::Values id = key(login.HOST, login.PORT, login.USERNAME);
    bool found = false;
    if (Result r = FileStoreSql::select(*db, FileSql::SelSftp, id, [&found](const SqlStatement&) { found = true; });
        !r) {
        return r;
    }
    FileStoreSql::Values values = id;
    values.append({QStringLiteral("PASS"), text(login.PASS)});
    values.append({QStringLiteral("REMARK"), text(login.REMARK)});
    if (Result r = FileStoreSql::run(*db, found ? FileSql::UpdSftp : FileSql::InsSftp, values); !r) {
        return r;
    }
    return tx.commit();
}

Result SftpLoginStore::remove(const QString& host, int port, const QString& user) {
    SqlDatabase* db = nullptr;
    if (Result r = FileStoreSql::database(m_data, db); !r) {
        return r;
    }
    return FileStoreSql::run(*db, FileSql::DelSftp, key(host, port, user));
}

Result SftpLoginStore::removeAll() {
    SqlDatabase* db = nullptr;
    if (Result r = FileStoreSql::database(m_data, db); !r) {
        return r;
    }
    return FileStoreSql::run(*db, FileSql::DelAllSftp, {});
}
