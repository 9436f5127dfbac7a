#include "ServerConfPaths.h"

#include <QCoreApplication>
#include <QDir>

QString ServerConfPaths::programFolder() {
    QString folder = qEnvironmentVariable("TARNWICKSERVER_HOME");
    if (folder.isEmpty()) {
        folder = QCoreApplication::applicationDirPath();
    }
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
