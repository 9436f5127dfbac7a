#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

#include "Result.h"

// The system's service manager (systemd here): registering a program as a service that starts at boot
// and restarts on failure, removing it, and starting, stopping and querying it.
class ServiceManager {
public:
    struct Service {
        QString name;         // "TarnwickServerMng"
        QString description;  // "Tarnwick replicator server."
        QString program;      // absolute path of the executable
        // Run as this system user (empty: root), with these environment variables.
        QString user;
        QList<QPair<QString, QString>> environment;
        // The only places the service may write; everything else is read-only to it.
        QStringList writablePaths;
        // An exit code that means "configuration error": not restarted on.
        int noRestartExitCode = 0;
    };
    enum class State { NotInstalled, Stopped, Running, Paused, Unknown };

    virtual ~ServiceManager() = default;
    // False (with the reason) when this system has no service manager we can use.
    virtual Result available() const = 0;
    virtual Result install(const Service& service) = 0;
    virtual Result uninstall(const QString& name) = 0;
    virtual Result start(const QString& name) = 0;
    virtual Result stop(const QString& name) = 0;
    virtual State state(const QString& name) const = 0;
    // The environment variables an installed service is started with (empty when it is not installed).
    virtual QList<QPair<QString, QString>> environment(const QString& name) const = 0;

    static std::unique_ptr<ServiceManager> create();
};
