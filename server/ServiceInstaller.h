#pragma once

#include <QString>

#include "Result.h"
#include "ServiceManager.h"

// What "/install" prepares before the unit is written: the program must not be replaceable by other
// users, the service runs as its own system user (created when missing) with its files in one private
// folder (INI, log, certificate, the default database), and the unit may write only there and in the
// database's folder. The user name, the folder and the useradd program can be moved with
// TARNWICK_SERVICE_USER, TARNWICK_SERVICE_HOME and TARNWICK_USERADD (tests and packaging).
class ServiceInstaller {
public:
    static constexpr const char* kDefaultUser = "tarnwick";
    static constexpr const char* kDefaultHome = "/var/lib/TarnwickServer";

    // Fails when the program file or one of its folders can be written by others than its owner.
    static Result checkProgramPath(const QString& program);
    // Creates the user and the folder (with a default INI using TLS when there is none) and fills the
    // unit's user, environment and writable paths.
    static Result prepare(ServiceManager::Service& service);

    static QString serviceUser();
    static QString serviceHome();
};
