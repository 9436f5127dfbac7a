#include "FileLog.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMutexLocker>

QString FileLog::timeStamp() {
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // The long time format without the zone name.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), timeFormat.trimmed());
}

bool FileLog::write(const QString& text) {
    const QByteArray line = (timeStamp() + QLatin1Char('\t') + text + QStringLiteral("\r\n")).toUtf8();
    QMutexLocker lock(&m_mutex);
    QFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    f.write(line);
    return true;
}
