#include "FileLog.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMutexLocker>

QString FileLog::timeStamp() {
    static const QLocale locale = QLocale::system();
    // The long time format without the zone name.
    static const QString timeFormat = [] {
        QString format = locale.timeFormat(QLocale::LongFormat);
        format.remove(QLatin1Char('t'));
        return format.trimmed();
    }();
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), timeFormat);
}

bool FileLog::write(const QString& text) {
    const QByteArray line = (timeStamp() + QLatin1Char('\t') + text + QStringLiteral("\r\n")).toUtf8();
    QMutexLocker lock(&m_mutex);
    if (m_file.isOpen() && !QFile::exists(m_fileName)) {
        m_file.close();
    }
    if (!m_file.isOpen()) {
        m_file.setFileName(m_fileName);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            return false;
        }
    }
    return m_file.write(line) == line.size();
}
