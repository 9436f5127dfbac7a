#include "PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

constexpr QFileDevice::Permissions kExecBits =
    QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kSharedBits = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther;

int unixMode(QFileDevice::Permissions p) {
    int mode = 0;
    if (p & QFileDevice::ReadOwner) mode |= 0400;
    if (p & QFileDevice::WriteOwner) mode |= 0200;
    if (p & QFileDevice::ExeOwner) mode |= 0100;
    if (p & QFileDevice::ReadGroup) mode |= 040;
    if (p & QFileDevice::WriteGroup) mode |= 020;
    if (p & QFileDevice::ExeGroup) mode |= 010;
    if (p & QFileDevice::ReadOther) mode |= 04;
    if (p & QFileDevice::WriteOther) mode |= 02;
    if (p & QFileDevice::ExeOther) mode |= 01;
    return mode;
}

QString octal(QFileDevice::Permissions p) {
    return QStringLiteral("%1").arg(unixMode(p), 4, 8, QLatin1Char('0'));
}

// Changes the mode when it differs from the wanted one.
void setMode(const QFileInfo& info, QFileDevice::Permissions wanted, QList<PrivateFiles::Repaired>& out) {
    const QFileDevice::Permissions now = QFile::permissions(info.absoluteFilePath()) &
                                         (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          kSharedBits);
    if (now == wanted) {
        return;
    }
    const bool changed = QFile::setPermissions(info.absoluteFilePath(), wanted);
    out.append({info.absoluteFilePath(), octal(now), changed});
}

}  // namespace

void PrivateFiles::restrictProcess() {
#ifdef Q_OS_UNIX
    ::umask(077);
#endif
}

Result PrivateFiles::makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return Result::failure(QCoreApplication::translate("PrivateFiles", "Cannot create the folder %1").arg(folder));
    }
    if (!QFile::setPermissions(folder, kFolder)) {
        return Result::failure(
            QCoreApplication::translate("PrivateFiles", "Cannot make the folder %1 private").arg(folder));
    }
    return Result::success();
}

Result PrivateFiles::makeFile(const QString& file) {
    if (!QFile::setPermissions(file, kFile)) {
        return Result::failure(
            QCoreApplication::translate("PrivateFiles", "Cannot make the file %1 private").arg(file));
    }
    return Result::success();
}

Result PrivateFiles::createEmpty(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFile)) {
        return Result::failure(
            QCoreApplication::translate("PrivateFiles", "Cannot create %1: %2").arg(file, f.errorString()));
    }
    return Result::success();
}

QList<PrivateFiles::Repaired> PrivateFiles::repairFile(const QString& file) {
    QList<Repaired> out;
    const QFileInfo info(file);
    if (info.isFile() && !info.isSymLink()) {
        setMode(info, kFile, out);
    }
    return out;
}

QList<PrivateFiles::Repaired> PrivateFiles::repair(const QString& folder, const QStringList& subfolders) {
    QList<Repaired> out;
    const QFileInfo top(folder);
    if (!top.isDir()) {
        return out;
    }
    setMode(top, kFolder, out);
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.isSymLink() || (f.permissions() & kExecBits)) {
            continue;
        }
        setMode(f, kFile, out);
    }
    for (const QString& name : subfolders) {
        const QFileInfo sub(dir.filePath(name));
        if (!sub.isDir() || sub.isSymLink()) {
            continue;
        }
        setMode(sub, kFolder, out);
        QDirIterator it(sub.absoluteFilePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo entry = it.fileInfo();
            if (!entry.isSymLink()) {
                setMode(entry, entry.isDir() ? kFolder : kFile, out);
            }
        }
    }
    return out;
}

QString PrivateFiles::modeText(const QString& path) {
    return octal(QFile::permissions(path) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | kSharedBits));
}
