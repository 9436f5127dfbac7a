#include "SystemLog.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include "linux/SyslogSystemLog.h"

namespace {

// Appends "source: ERR: entry" lines to a file.
class FileSystemLog : public SystemLog {
public:
    FileSystemLog(const QString& fileName, const QString& source) : m_fileName(fileName), m_source(source) {}
    void writeError(const QString& message, quint16 eventId) override {
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        QFile f(m_fileName);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            f.write((m_source + QStringLiteral(": ERR: ") + entryText(message, eventId) + QLatin1Char('\n')).toUtf8());
        }
    }

private:
    QString m_fileName;
    QString m_source;
};

}  // namespace

QString SystemLog::entryText(const QString& message, quint16 eventId) {
    return QString::number(eventId) + QStringLiteral(": ") + message;
}

std::unique_ptr<SystemLog> SystemLog::create(const QString& source) {
    const QString file = qEnvironmentVariable("TARNWICK_SYSLOG_FILE");
    if (!file.isEmpty()) {
        return std::make_unique<FileSystemLog>(file, source);
    }
    return std::make_unique<SyslogSystemLog>(source);
}
