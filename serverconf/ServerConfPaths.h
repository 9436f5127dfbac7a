#pragma once

#include <QString>

// Where the configurator finds the server. The program is installed beside the configurator. Its home
// (INI file, log, certificate) is the folder in the environment variable TARNWICKSERVER_HOME, which the
// server honours as well; else the home the installed service is started with (/install sets
// TARNWICKSERVER_HOME=/var/lib/TarnwickServer in the unit); else the program's own folder.
class ServerConfPaths {
public:
    // The configurator's (and the server program's) folder, with a trailing "/".
    static QString programFolder();
    // The server's home folder with a trailing "/"; `serviceHome` is TARNWICKSERVER_HOME of the installed
    // service (empty when none is installed or it sets none).
    static QString homeFolder(const QString& serviceHome);
    static QString iniPath(const QString& folder) { return folder + iniFileName(); }
    static QString logPath(const QString& folder) { return folder + QStringLiteral("TarnwickServer.log"); }
    static QString serverProgramPath(const QString& folder) { return folder + serverProgramName(); }

    static QString iniFileName() { return QStringLiteral("TarnwickServer.ini"); }
    static QString serverProgramName() { return QStringLiteral("TarnwickServer"); }
    static QString serviceName() { return QStringLiteral("TarnwickServerMng"); }
    static QString homeVariable() { return QStringLiteral("TARNWICKSERVER_HOME"); }
    // The database path offered when the INI file has none.
    static QString defaultDatabasePath() { return QStringLiteral("/var/lib/TarnwickServer/tarnwick.abs"); }
    static int defaultPort() { return 21200; }
};
