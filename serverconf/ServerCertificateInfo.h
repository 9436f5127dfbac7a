#pragma once

#include <QString>

// What the configurator shows about the server's TLS certificate: the SHA-256 fingerprint that desktops
// show on their first connection, so the administrator can confirm it.
class ServerCertificateInfo {
public:
    // The certificate file the server uses: `configured` (TLSCERT; relative to the INI file's folder), or
    // TarnwickServer.crt beside the INI file when empty.
    static QString certificatePath(const QString& iniFile, const QString& configured);
    // One line about the file: its fingerprint, that it does not exist yet, or that it cannot be read.
    static QString describe(const QString& certificateFile);
    // The fingerprint of a PEM certificate (upper-case hex bytes joined by ":"); empty when it is none.
    static QString fingerprint(const QByteArray& pem);
};
