#include "ServerLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

int ServerLauncher::launch(const QString& program, const QStringList& arguments) {
    const QFileInfo info(program);
    if (!info.dir().exists()) {
        return PathNotFound;
    }
    if (!info.exists()) {
        return FileNotFound;
    }
    if (!info.isFile()) {
        return InvalidProgram;
    }
    if (!info.isExecutable()) {
        return AccessDenied;
    }
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(arguments);
    process.setWorkingDirectory(info.absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached()) {
        return Started;
    }
    // The checks above cover the usual reasons; what is left is a file the system cannot run.
    const QString error = process.errorString();
    if (error.contains(QStringLiteral("Exec format error"), Qt::CaseInsensitive)) {
        return InvalidProgram;
    }
    if (error.contains(QStringLiteral("Cannot allocate memory"), Qt::CaseInsensitive) ||
        error.contains(QStringLiteral("Resource temporarily unavailable"), Qt::CaseInsensitive)) {
        return OutOfResources;
    }
    return OtherFailure;
}

QString ServerLauncher::commandLine(const QString& program, const QStringList& arguments) {
    return (QStringList{program} + arguments).join(QLatin1Char(' '));
}
