#include "FileDateStamp.h"

qint32 FileDateStamp::pack(const QDateTime& local) {
    QDateTime t = local.toLocalTime();
    QDate d = t.date();
    QTime tm = t.time();
    if (d.year() < 1980) {
        d = QDate(1980, 1, 1);
        tm = QTime(0, 0, 0);
    } else if (d.year() > 2107) {
        d = QDate(2107, 12, 31);
        tm = QTime(23, 59, 58);
    }
    const quint32 date = (quint32(d.year() - 1980) << 9) | (quint32(d.month()) << 5) | quint32(d.day());
    const quint32 time = (quint32(tm.hour()) << 11) | (quint32(tm.minute()) << 5) | quint32(tm.second() / 2);
    return static_cast<qint32>((date << 16) | time);
}

QDateTime FileDateStamp::unpack(qint32 stamp) {
    const quint32 v = static_cast<quint32>(stamp);
    const quint32 date = v >> 16;
    const quint32 time = v & 0xFFFF;
    const QDate d(int((date >> 9) & 0x7F) + 1980, int((date >> 5) & 0x0F), int(date & 0x1F));
    const QTime tm(int((time >> 11) & 0x1F), int((time >> 5) & 0x3F), int(time & 0x1F) * 2);
    return QDateTime(d, tm);
}

QString FileDateStamp::text(const QDateTime& local) {
    return QString::number(pack(local));
}

QString FileDateStamp::now(const Clock& clock) {
    return text(clock.now());
}
