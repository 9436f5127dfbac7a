#pragma once

#include <QString>

#include "Result.h"

// What TarnwickServer reads from "TarnwickServer.ini" at start. PATH and DSPORT are required; the rest
// are optional settings with defaults.
struct ServerConfig {
    static constexpr qint64 kDefaultMaxRequestBytes = 256ll * 1024 * 1024;

    QString iniPath;
    QString DatabaseName;  // [DATABASEPATH] PATH
    int DSPORT = 0;        // [SERVER] DSPORT
    // [DATABASEPATH] PASSWORD: the password of the database files (the same setting the desktop keeps).
    QString databasePassword = QStringLiteral("Harbonix2461");
    // [SERVER] BINDADDRESS: the address to listen on (all interfaces by default).
    QString bindAddress = QStringLiteral("0.0.0.0");
    // [SERVER] MAXREQUESTBYTES: the largest request body accepted.
    qint64 maxRequestBytes = kDefaultMaxRequestBytes;

    // Reads the INI file; the failure text is the message the service start logs.
    static Result load(const QString& iniPath, ServerConfig& out);
};
