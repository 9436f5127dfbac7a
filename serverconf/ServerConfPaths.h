#pragma once

#include <QString>

// Where the configurator finds the server: the folder of the configurator itself (both programs are installed
// together), or the folder in the environment variable TARNWICKSERVER_HOME, which the server honours as well.
class ServerConfPaths {
public:
    // The folder with a trailing "/".
    static QString programFolder();
    static QString iniPath(const QString& folder) { return folder + iniFileName(); }
    static QString serverProgramPath(const QString& folder) { return folder + serverProgramName(); }

    static QString iniFileName() { return QStringLiteral("TarnwickServer.ini"); }
    static QString serverProgramName() { return QStringLiteral("TarnwickServer"); }
    static QString serviceName() { return QStringLiteral("TarnwickServerMng"); }
    // The database path offered when the INI file has none.
    static QString defaultDatabasePath() { return QStringLiteral("/var/lib/TarnwickServer/tarnwick.abs"); }
    static int defaultPort() { return 21200; }
};
