#pragma once

#include <QReadWriteLock>

#include "CredentialCache.h"
#include "DatabaseKeys.h"
#include "FileLog.h"
#include "Result.h"
#include "ServerConfig.h"

class SqlDatabase;
class SystemLog;

// What the connection threads of the server share: the settings read at start, the two logs, the lock
// that keeps access to the database file in order (readers share it, a put holds it alone), the derived
// keys and the accepted logins.
class ServerContext {
public:
    static constexpr quint16 kEventId = 9987;

    ServerContext(const ServerConfig& config, FileLog& fileLog, SystemLog& systemLog);

    const ServerConfig& config() const { return m_config; }
    FileLog& fileLog() { return m_fileLog; }
    SystemLog& systemLog() { return m_systemLog; }
    QReadWriteLock& databaseLock() { return m_databaseLock; }
    DatabaseKeys& keys() { return m_keys; }
    CredentialCache& credentials() { return m_credentials; }

    // Opens a database file with the key derived once for it (ReadWrite: the file must exist).
    Result openDatabase(SqlDatabase& db, const QString& fileName);

    // Checks the credentials of a call from an address. Logs a refusal (and a reading failure as an error).
    CredentialCache::Verdict authenticate(const QString& user, const QString& password, const QString& address);

    // WriteToLog with the program's event ID, and the same text after "Error! " in the file log.
    void logError(const QString& message);

private:
    Result readLogins(QList<QPair<QString, QString>>& rows);

    ServerConfig m_config;
    FileLog& m_fileLog;
    SystemLog& m_systemLog;
    QReadWriteLock m_databaseLock;
    DatabaseKeys m_keys;
    CredentialCache m_credentials;
};
