#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <sys/resource.h>

#include "ServiceInstaller.h"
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
    Result r = Result::success();
    if (install) {
        ServiceManager::Service service;
        service.name = name;
        service.description = QString::fromLatin1(TarnwickServerMng::kDescription);
        service.program = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
        r = manager->available();
        if (r) {
            r = ServiceInstaller::checkProgramPath(service.program);
        }
        if (r) {
            r = ServiceInstaller::prepare(service);
        }
        if (r) {
            r = manager->install(service);
        }
    } else {
        r = manager->uninstall(name);
    }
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

    // Every open connection is a descriptor: allow as many as the system lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    std::unique_ptr<SystemLog> systemLog = SystemLog::create(QStringLiteral("TarnwickServer"));
    ServiceSignals controls;
    TarnwickServerMng service(TarnwickServerMng::defaultHomeFolder(), *systemLog);
    if (!service.ServiceStart()) {
        QTextStream(stderr) << "TarnwickServer did not start; see " << service.fileLog().fileName() << Qt::endl;
        return service.configurationError() ? TarnwickServerMng::kConfigurationExitCode : 1;
    }
    QObject::connect(&controls, &ServiceSignals::pauseRequested, &service, &TarnwickServerMng::DoPause);
    QObject::connect(&controls, &ServiceSignals::continueRequested, &service, &TarnwickServerMng::DoContinue);
    QObject::connect(&controls, &ServiceSignals::stopRequested, &app, [&] {
        service.DoStop();
        app.quit();
    });
    return app.exec();
}
