#include "SyslogSystemLog.h"

#include <syslog.h>

SyslogSystemLog::SyslogSystemLog(const QString& source) : m_ident(source.toUtf8()) {
    openlog(m_ident.constData(), LOG_PID | LOG_NDELAY, LOG_DAEMON);
}

SyslogSystemLog::~SyslogSystemLog() {
    closelog();
}

void SyslogSystemLog::writeError(const QString& message, quint16 eventId) {
    syslog(LOG_ERR, "%s", entryText(message, eventId).toUtf8().constData());
}
