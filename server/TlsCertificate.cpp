#include "TlsCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QSaveFile>
#include <memory>

#include <unistd.h>
#include <cstring>

namespace {

template <typename T, void (*F)(T*)>
struct Deleter {
    void operator()(T* p) const { F(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

QByteArray bioBytes(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

Result writePrivate(const QString& fileName, const QByteArray& bytes) {
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly)) {
        return Result::failure(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(bytes);
    if (!out.commit()) {
        return Result::failure(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
    }
    return Result::success();
}

Result create(QByteArray& certificatePem, QByteArray& keyPem) {
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert(X509_new());
    if (!key || !cert) {
        return Result::failure(QStringLiteral("Cannot make a TLS key"));
    }
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof(serial)) != 1) {
        return Result::failure(QStringLiteral("Cannot make a TLS serial number"));
    }
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof(serial), nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    const QByteArray host = QSysInfo::machineHostName().toUtf8().left(60);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(host.isEmpty() ? "TarnwickServer" : host.constData()),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("TarnwickServer"), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), name);
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
        return Result::failure(QStringLiteral("Cannot sign the TLS certificate"));
    }
    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(certBio.get(), cert.get()) ||
        !PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr)) {
        return Result::failure(QStringLiteral("Cannot write the TLS certificate"));
    }
    certificatePem = bioBytes(certBio.get());
    keyPem = bioBytes(keyBio.get());
    return Result::success();
}

Result readFile(const QString& fileName, QByteArray& out) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        return Result::failure(QStringLiteral("Cannot read %1: %2").arg(fileName, f.errorString()));
    }
    out = f.read(1024 * 1024);
    return Result::success();
}

}  // namespace

Result TlsCertificate::loadOrCreate(const QString& certificateFile, const QString& keyFile,
                                    QByteArray& certificatePem, QByteArray& keyPem, bool* created) {
    if (created) {
        *created = false;
    }
    if (!QFile::exists(certificateFile) && !QFile::exists(keyFile)) {
        Result r = create(certificatePem, keyPem);
        if (r) {
            r = writePrivate(keyFile, keyPem);
        }
        if (r) {
            r = writePrivate(certificateFile, certificatePem);
        }
        if (r && created) {
            *created = true;
        }
        return r;
    }
    Result r = readFile(certificateFile, certificatePem);
    if (r) {
        r = readFile(keyFile, keyPem);
    }
    if (r && fingerprint(certificatePem).isEmpty()) {
        r = Result::failure(QStringLiteral("Not a PEM certificate: %1").arg(certificateFile));
    }
    return r;
}

QString TlsCertificate::fingerprint(const QByteArray& certificatePem) {
    BioPtr bio(BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size())));
    CertPtr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) {
        return QString();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    X509_digest(cert.get(), EVP_sha256(), digest, &size);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex(':').toUpper());
}
