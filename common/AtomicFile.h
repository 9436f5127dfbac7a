#pragma once

#include <QByteArray>
#include <QString>

#include "Result.h"

// Replaces files so that a crash leaves either the old or the new file whole: the new content goes to a
// temporary file in the same folder, is flushed to disk, and is renamed over the target.
class AtomicFile {
public:
    static Result write(const QString& target, const QByteArray& content);
    // Copies the file at source over target (source is left in place).
    static Result copyOver(const QString& source, const QString& target);
};
