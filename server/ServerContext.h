#pragma once

#include <QReadWriteLock>

#include "FileLog.h"
#include "ServerConfig.h"

class SystemLog;

// What the connection threads of the server share: the settings read at start, the two logs and the
// lock that keeps access to the database file in order (readers share it, a put holds it alone).
class ServerContext {
public:
    static constexpr quint16 kEventId = 9987;

    ServerContext(const ServerConfig& config, FileLog& fileLog, SystemLog& systemLog)
        : m_config(config), m_fileLog(fileLog), m_systemLog(systemLog) {}

    const ServerConfig& config() const { return m_config; }
    FileLog& fileLog() { return m_fileLog; }
    SystemLog& systemLog() { return m_systemLog; }
    QReadWriteLock& databaseLock() { return m_databaseLock; }

    // WriteToLog with the program's event ID, and the same text after "Error! " in the file log.
    void logError(const QString& message);

private:
    ServerConfig m_config;
    FileLog& m_fileLog;
    SystemLog& m_systemLog;
    QReadWriteLock m_databaseLock;
};
