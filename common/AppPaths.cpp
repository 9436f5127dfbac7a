#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(const QString& folder) {
    QString f = QDir::cleanPath(folder);
    if (!f.endsWith(QLatin1Char('/'))) {
        f += QLatin1Char('/');
    }
    return f;
}

}  // namespace

QString AppPaths::dataFolderFor(const QString& homeVariable, const QString& executableFolder) {
    QString folder;
    if (!homeVariable.isEmpty()) {
        folder = homeVariable;
    } else if (!executableFolder.isEmpty() && QFileInfo(executableFolder).isDir() &&
               QFileInfo(executableFolder).isWritable()) {
        folder = executableFolder;
    } else {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarnwick");
    }
    QDir().mkpath(folder);
    return withSlash(QFileInfo(folder).absoluteFilePath());
}

QString AppPaths::dataFolder() {
    const QString home = qEnvironmentVariable("TARNWICK_HOME");
    const QString exeFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return dataFolderFor(home, exeFolder);
}
