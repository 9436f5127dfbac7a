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
    // [SERVER] MAXHEADERBYTES: the request line and headers of one request together.
    int maxHeaderBytes = 16 * 1024;
    // [SERVER] HEADERTIMEOUT: seconds from a connection's opening (or its previous answer) to the end of
    // the next request's headers; REQUESTTIMEOUT: seconds for the whole request, body included;
    // IDLETIMEOUT: seconds a connection may stay silent.
    int headerTimeoutSeconds = 10;
    int requestTimeoutSeconds = 300;
    int idleTimeoutSeconds = 10;
    // [SERVER] MAXCONNECTIONS, MAXCONNECTIONSPERIP, LISTENBACKLOG, THREADS.
    int maxConnections = 2048;
    int maxConnectionsPerAddress = 64;
    int listenBacklog = 1024;
    int threads = 4;
    // [SERVER] FAILEDLOGINS: failed logins an address may make per minute before it is refused at once.
    int failedLoginsPerMinute = 10;
    // [SERVER] TLS=1: HTTPS with the certificate and key files (TLSCERT, TLSKEY; relative names are
    // beside the INI file). Off when the INI does not say so, as in files written before TLS existed.
    bool tls = false;
    QString tlsCertificate;
    QString tlsKey;

    // Reads the INI file; the failure text is the message the service start logs.
    static Result load(const QString& iniPath, ServerConfig& out);
};
