#include "ServerContext.h"

#include <QReadLocker>

#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "SystemLog.h"

ServerContext::ServerContext(const ServerConfig& config, FileLog& fileLog, SystemLog& systemLog)
    : m_config(config),
      m_fileLog(fileLog),
      m_systemLog(systemLog),
      m_keys(config.databasePassword),
      m_credentials(config.DatabaseName, config.failedLoginsPerMinute,
                    [this](QList<QPair<QString, QString>>& rows) { return readLogins(rows); }) {}

void ServerContext::logError(const QString& message) {
    m_systemLog.writeError(message, kEventId);
    m_fileLog.write(QStringLiteral("Error! ") + message);
}

Result ServerContext::openDatabase(SqlDatabase& db, const QString& fileName) {
    const int before = m_keys.derivations();
    const QString key = m_keys.keyFor(fileName);
    if (m_keys.derivations() != before) {
        m_fileLog.write(QStringLiteral("Database key derived for a new file."));
    }
    return db.open(fileName, key, SqlDatabase::OpenMode::ReadWrite);
}

Result ServerContext::readLogins(QList<QPair<QString, QString>>& rows) {
    QReadLocker lock(&m_databaseLock);
    SqlDatabase db;
    Result r = openDatabase(db, m_config.DatabaseName);
    if (!r) {
        return r;
    }
    SqlStatement query(db, QStringLiteral("select USER, PASS from servconfig"));
    while (query.next()) {
        rows.append({query.value(0).toString(), query.value(1).toString()});
    }
    return query.status();
}

CredentialCache::Verdict ServerContext::authenticate(const QString& user, const QString& password,
                                                     const QString& address) {
    QString error;
    const CredentialCache::Verdict verdict = m_credentials.check(user, password, address, &error);
    if (!error.isEmpty()) {
        logError(error);
    }
    if (verdict == CredentialCache::Verdict::Refused) {
        m_fileLog.write(QStringLiteral("Warning! Invalid Username or Password."));
    } else if (verdict == CredentialCache::Verdict::TooMany) {
        m_fileLog.write(QStringLiteral("Warning! Too many failed logins from ") + address);
    }
    return verdict;
}
