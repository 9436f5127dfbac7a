#include "ServerCertificateInfo.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ServerCertificateInfo::certificatePath(const QString& iniFile, const QString& configured) {
    const QDir beside = QFileInfo(iniFile).absoluteDir();
    const QString name = configured.trimmed();
    return QDir::cleanPath(beside.absoluteFilePath(name.isEmpty() ? QStringLiteral("TarnwickServer.crt") : name));
}

QString ServerCertificateInfo::describe(const QString& certificateFile) {
    QFile file(certificateFile);
    if (!file.exists()) {
        return QStringLiteral("No certificate yet: the server makes a self-signed one on its first start with TLS.");
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Cannot read the certificate %1: %2").arg(certificateFile, file.errorString());
    }
    const QString sha256 = fingerprint(file.read(1 << 20));
    return sha256.isEmpty() ? QStringLiteral("Not a PEM certificate: %1").arg(certificateFile)
                            : QStringLiteral("Certificate SHA-256: ") + sha256;
}

QString ServerCertificateInfo::fingerprint(const QByteArray& pem) {
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    QString text;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (cert && X509_digest(cert, EVP_sha256(), digest, &size) == 1) {
        text = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex(':').toUpper());
    }
    X509_free(cert);
    BIO_free(bio);
    return text;
}
