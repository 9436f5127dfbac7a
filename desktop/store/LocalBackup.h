#pragma once

#include <QCoreApplication>
#include <QString>

#include "Clock.h"
#include "Result.h"

// Copies of the local database taken before data received from the server replaces it:
// data folder + "tarnwick/tarnwick_" + file-date stamp + ".abs". A backup never overwrites another one:
// a second copy within the same two-second stamp fails.
class LocalBackup {
    Q_DECLARE_TR_FUNCTIONS(LocalBackup)

public:
    static QString fileName(const QString& dataFolder, const Clock& clock = Clock::current());
    // Copies databaseFile to its backup name, creating the backup folder when missing; the backup's path
    // goes to *backupPath on success. The database must be closed.
    static Result make(const QString& dataFolder, const QString& databaseFile, QString* backupPath = nullptr,
                       const Clock& clock = Clock::current());
};
