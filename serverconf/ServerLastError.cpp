#include "ServerLastError.h"

#include <QFile>

QString ServerLastError::read(const QString& logFile) {
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly)) {
        return QString();
    }
    constexpr qint64 kTail = 64 * 1024;
    if (f.size() > kTail) {
        f.seek(f.size() - kTail);
    }
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const qsizetype at = it->indexOf("\tError! ");
        if (at >= 0) {
            return QString::fromUtf8(it->mid(at + 8)).trimmed();
        }
    }
    return QString();
}
