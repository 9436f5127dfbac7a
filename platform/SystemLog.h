#pragma once

#include <QString>
#include <memory>

// The system's log for errors of a service program (syslog here). Entries are error entries carrying an
// event ID, which prefixes the message ("9987: text").
class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual void writeError(const QString& message, quint16 eventId) = 0;

    // The text an entry carries.
    static QString entryText(const QString& message, quint16 eventId);

    // The system log under the given source name. When the environment variable TARNWICK_SYSLOG_FILE names
    // a file, entries are appended to that file instead (for tests, where no syslog daemon runs).
    static std::unique_ptr<SystemLog> create(const QString& source);
};
