#include "ServerConfPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString asFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString ServerConfPaths::programFolder() {
    return asFolder(QCoreApplication::applicationDirPath());
}

QString ServerConfPaths::homeFolder(const QString& serviceHome) {
    const QString fromEnvironment = qEnvironmentVariable("TARNWICKSERVER_HOME");
    if (!fromEnvironment.isEmpty()) {
        return asFolder(fromEnvironment);
    }
    if (!serviceHome.isEmpty()) {
        return asFolder(serviceHome);
    }
    return programFolder();
}
