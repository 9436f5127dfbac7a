#pragma once

#include <QByteArray>
#include <QString>

#include "Result.h"

// The server's TLS certificate and key (PEM files). On a first start with TLS on and neither file there, a
// self-signed certificate is made (P-256 key, ten years); the key file is private (0600).
class TlsCertificate {
public:
    // Loads both files, creating them first when both are missing. created tells whether they were made.
    static Result loadOrCreate(const QString& certificateFile, const QString& keyFile, QByteArray& certificatePem,
                               QByteArray& keyPem, bool* created = nullptr);
    // SHA-256 of the certificate's DER form, as upper-case hex pairs joined by ':'.
    static QString fingerprint(const QByteArray& certificatePem);
};
