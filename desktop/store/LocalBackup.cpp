#include "LocalBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FileDateStamp.h"
#include "PrivateFiles.h"

QString LocalBackup::fileName(const QString& dataFolder, const Clock& clock) {
    return dataFolder + QStringLiteral("tarnwick/tarnwick_") + FileDateStamp::now(clock) + QStringLiteral(".abs");
}

Result LocalBackup::make(const QString& dataFolder, const QString& databaseFile, QString* backupPath,
                         const Clock& clock) {
    const QString target = fileName(dataFolder, clock);
    const QString folder = QFileInfo(target).absolutePath();
    if (!PrivateFiles::makeFolder(folder)) {
        return Result::failure(tr("Cannot create the backup folder %1").arg(folder));
    }
    if (QFileInfo::exists(target)) {
        return Result::failure(
            tr("Cannot copy %1 to %2: the file already exists").arg(databaseFile, target));
    }
    QFile source(databaseFile);
    // QFile::copy refuses an existing target and renames its finished copy into place.
    if (!source.copy(target)) {
        return Result::failure(
            tr("Cannot copy %1 to %2: %3").arg(databaseFile, target, source.errorString()));
    }
    const Result made = PrivateFiles::makeFile(target);
    if (!made) {
        QFile::remove(target);
        return made;
    }
    if (backupPath) {
        *backupPath = target;
    }
    return Result::success();
}
