#pragma once

#include <QCoreApplication>
#include <QString>

#include "Clock.h"
#include "Result.h"

class TDMData;

// Whole-file copies of the local database: a dated backup in a folder the user picks, and the restore of
// such a copy over the live file. Both leave the data module's connection open again afterwards (when
// the live file opens), whatever the outcome.
class DatabaseBackup {
    Q_DECLARE_TR_FUNCTIONS(DatabaseBackup)

public:
    // "tarnwick_" + file-date stamp + "_BACKUP.abs": two backups within one two-second step share a name.
    static QString backupName(const Clock& clock = Clock::current());

    // Copies the live file to folder + backupName(), replacing a file of that name. The connection is
    // closed for the copy, so the copy is a complete state of the database; the copy is written to a
    // temporary file, flushed and renamed into place, then opened with the database password and checked
    // before the call succeeds. *written receives the backup's path.
    static Result backup(TDMData& data, const QString& folder, QString* written = nullptr,
                         const Clock& clock = Clock::current());

    struct RestoreOutcome {
        enum class Kind {
            Done,
            // The file does not open with the database password: ask for the backup's own password.
            NeedsPassword,
            Refused,
        };
        Kind kind = Kind::Done;
        QString error;
        // The copy of the live file taken before it was replaced.
        QString safetyCopy;
    };

    // Replaces the live file with the backup at source. The backup is copied beside the live file and
    // that copy is opened with the database password (or, when sourcePassword is given, with it and then
    // re-keyed to the database password), checked to be a Tarnwick database, brought up to date and
    // checked to have exactly our shape. Only then is the live file copied to a safety backup and replaced
    // in one rename. Anything refused leaves the live file untouched.
    static RestoreOutcome restore(TDMData& data, const QString& source, const QString& sourcePassword = QString(),
                                  const Clock& clock = Clock::current());
};
