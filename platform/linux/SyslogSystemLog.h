#pragma once

#include <QByteArray>

#include "../SystemLog.h"

// syslog(3): the source name is the ident, entries go out at LOG_ERR in the daemon facility.
class SyslogSystemLog : public SystemLog {
public:
    explicit SyslogSystemLog(const QString& source);
    ~SyslogSystemLog() override;
    void writeError(const QString& message, quint16 eventId) override;

private:
    QByteArray m_ident;  // syslog keeps the pointer: it must live as long as the log is open
};
