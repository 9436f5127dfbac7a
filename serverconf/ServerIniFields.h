#pragma once

#include <QString>

#include "Result.h"

// The settings the configurator edits in TarnwickServer.ini: [DATABASEPATH] PATH, and in [SERVER] DSPORT,
// TLS, TLSCERT and TLSKEY.
struct ServerIniFields {
    QString databasePath;
    int port = 0;
    // HTTPS on. The server reads a missing TLS as off (INI files from before TLS): a missing file reads as on,
    // an existing file without the key as off, and off is written only over a key the file already has.
    bool tls = false;
    // Certificate and key files; empty means the server's default (TarnwickServer.crt / .key beside the
    // INI file, made on its first start with TLS).
    QString tlsCertificate;
    QString tlsKey;

    // Reads the file (a missing file reads as empty); missing values, and a port that is not a number, give the
    // defaults. Fails only when the file exists but cannot be read; `out` then holds the defaults.
    static Result read(const QString& fileName, ServerIniFields& out);
    // Writes the values into the file, creating the file and its sections when missing and keeping every other
    // line of it. An empty certificate or key path is written only over a key the file already has. A file
    // that belongs to another user (the service's, when run as root) stays that user's.
    Result write(const QString& fileName) const;
};
