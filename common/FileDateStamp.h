#pragma once

#include <QDateTime>
#include <QString>

#include "Clock.h"

// The file-date stamp used in the names of backups, exports and saved results: a local date and time
// packed as a 32-bit file date-time (date in the high word, time in the low word, two-second
// resolution), read as a signed 32-bit integer and written in decimal.
class FileDateStamp {
public:
    // Packs a local date-time. Years before 1980 pack as 1980-01-01 00:00:00, years after 2107 as the
    // last representable moment; seconds are rounded down to an even number.
    static qint32 pack(const QDateTime& local);
    // The inverse of pack().
    static QDateTime unpack(qint32 stamp);
    // Decimal text of the stamp of the given moment, or of now on the current clock.
    static QString text(const QDateTime& local);
    static QString now(const Clock& clock = Clock::current());
};
