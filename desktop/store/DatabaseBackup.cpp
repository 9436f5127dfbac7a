#include "DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include "AtomicFile.h"
#include "FileDateStamp.h"
#include "LocalBackup.h"
#include "Schema.h"
#include "SqlCipher.h"
#include "SqlDatabase.h"
#include "TDMData.h"

namespace {

using Outcome = DatabaseBackup::RestoreOutcome;

Outcome refused(const QString& error) {
    return {Outcome::Kind::Refused, error, QString()};
}

// Opens a candidate file and checks everything that must hold before it may become the live file.
Result checkCandidate(const QString& file, const QString& password) {
    SqlDatabase db;
    Result r = db.open(file, password, SqlDatabase::OpenMode::ReadWrite);
    if (r) {
        r = Schema::checkIsOurs(db);
    }
    if (r) {
        // A backup of an older version gets the tables and columns of this one.
        r = Schema::createMainTables(db);
    }
    if (r) {
        r = Schema::createCommonTables(db);
    }
    if (r) {
        r = Schema::checkShape(db);
    }
    return r;
}

}  // namespace

QString DatabaseBackup::backupName(const Clock& clock) {
    return QStringLiteral("tarnwick_") + FileDateStamp::now(clock) + QStringLiteral("_BACKUP.abs");
}

Result DatabaseBackup::backup(TDMData& data, const QString& folder, QString* written, const Clock& clock) {
    const QString target = QDir(folder).filePath(backupName(clock));
    data.closeDatabase();
    Result r = AtomicFile::copyOver(data.databaseFileName(), target);
    if (r) {
        r = Schema::checkFileIsOurs(target, data.password());
        if (!r) {
            r = Result::failure(tr("The backup %1 does not read back: %2").arg(target, r.error()));
        }
    }
    const Result reopened = data.ReopenDatabase();
    if (r && written) {
        *written = target;
    }
    return r ? reopened : r;
}

DatabaseBackup::RestoreOutcome DatabaseBackup::restore(TDMData& data, const QString& source,
                                                       const QString& sourcePassword, const Clock& clock) {
    const QString live = data.databaseFileName();
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(live).canonicalFilePath()) {
        return refused(tr("%1 is the database in use").arg(source));
    }
    // The candidate lives beside the live file so that the final rename replaces it in one step.
    QTemporaryFile candidate(live + QStringLiteral(".restore-XXXXXX"));
    if (!candidate.open()) {
        return refused(tr("Cannot create a copy of %1: %2").arg(source, candidate.errorString()));
    }
    candidate.close();
    Result r = AtomicFile::copyOver(source, candidate.fileName());
    if (!r) {
        return refused(r.error());
    }
    {
        SqlDatabase probe;
        const QString password = sourcePassword.isEmpty() ? data.password() : sourcePassword;
        r = probe.open(candidate.fileName(), password, SqlDatabase::OpenMode::ReadWrite);
        if (!r) {
            // The engine cannot tell another password from a file that is no database at all; a file that
            // reads but is damaged is no question of passwords.
            const bool keyRefused = probe.keyRefused();
            if (sourcePassword.isEmpty() && keyRefused) {
                return {Outcome::Kind::NeedsPassword, r.error(), QString()};
            }
            if (!keyRefused) {
                return refused(tr("%1 is not a usable Tarnwick database: %2").arg(source, r.error()));
            }
            return refused(tr("%1 does not open with the given password: %2").arg(source, r.error()));
        }
        if (!sourcePassword.isEmpty() && sourcePassword != data.password()) {
            // The restored copy takes the password of the database it replaces.
            const QByteArray key = data.password().toUtf8();
            const int rc = sqlite3_rekey(probe.handle(), key.constData(), int(key.size()));
            if (rc != SQLITE_OK) {
                return refused(tr("Cannot change the password of the restored copy: %1").arg(probe.describe(rc)));
            }
        }
    }
    r = checkCandidate(candidate.fileName(), data.password());
    if (!r) {
        return refused(tr("%1 is not a usable Tarnwick database: %2").arg(source, r.error()));
    }

    data.closeDatabase();
    Outcome outcome;
    r = LocalBackup::make(data.MYAPPPATH(), live, &outcome.safetyCopy, clock);
    if (r && std::rename(QFile::encodeName(candidate.fileName()).constData(), QFile::encodeName(live).constData()) != 0) {
        r = Result::failure(tr("Cannot replace %1").arg(live));
    }
    if (r) {
        candidate.setAutoRemove(false);
    }
    const Result reopened = data.ReopenDatabase();
    if (!r) {
        return refused(r.error());
    }
    if (!reopened) {
        return refused(reopened.error());
    }
    return outcome;
}
