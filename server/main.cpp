#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include "PrivateFiles.h"
#include "ServiceManager.h"
#include "ServiceSignals.h"
#include "SystemLog.h"
#include "TarnwickServerMng.h"

namespace {

int installOrRemove(bool install) {
    QTextStream err(stderr);
    std::unique_ptr<ServiceManager> manager = ServiceManager::create();
    const QString name = QString::fromLatin1(TarnwickServerMng::kServiceName);
    Result r = install ? manager->install({name, QString::fromLatin1(TarnwickServerMng::kDescription),
                                           QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath()})
                       : manager->uninstall(name);
    if (!r) {
        err << (install ? "Cannot install the service " : "Cannot remove the service ") << name << ": " << r.error()
            << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Service " << name << (install ? " installed." : " removed.") << Qt::endl;
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The database, its backups, the INI (it may hold the password) and the log are private.
    PrivateFiles::restrictProcess();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("/install"), Qt::CaseInsensitive)) {
        return installOrRemove(true);
    }
    if (args.contains(QStringLiteral("/uninstall"), Qt::CaseInsensitive)) {
        return installOrRemove(false);
    }

    std::unique_ptr<SystemLog> systemLog = SystemLog::create(QStringLiteral("TarnwickServer"));
    ServiceSignals controls;
    TarnwickServerMng service(TarnwickServerMng::defaultHomeFolder(), *systemLog);
    if (!service.ServiceStart()) {
        QTextStream(stderr) << "TarnwickServer did not start; see " << service.fileLog().fileName() << Qt::endl;
        return 1;
    }
    QObject::connect(&controls, &ServiceSignals::pauseRequested, &service, &TarnwickServerMng::DoPause);
    QObject::connect(&controls, &ServiceSignals::continueRequested, &service, &TarnwickServerMng::DoContinue);
    QObject::connect(&controls, &ServiceSignals::stopRequested, &app, [&] {
        service.DoStop();
        app.quit();
    });
    return app.exec();
}
