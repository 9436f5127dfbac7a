#include "DatabaseKeys.h"

#include <openssl/evp.h>

#include <QFile>
#include <QMutexLocker>

namespace {

// The engine's settings for files of this format: PBKDF2-HMAC-SHA1, 64000 rounds, 256-bit key, the salt
// in the file's first 16 bytes.
constexpr int kSaltBytes = 16;
constexpr int kRounds = 64000;
constexpr int kKeyBytes = 32;

}  // namespace

QString DatabaseKeys::keyFor(const QString& fileName) {
    QFile f(fileName);
    QByteArray salt;
    if (f.open(QIODevice::ReadOnly)) {
        salt = f.read(kSaltBytes);
    }
    if (salt.size() != kSaltBytes) {
        return m_password;
    }
    QMutexLocker lock(&m_mutex);
    const auto known = m_keys.constFind(salt);
    if (known != m_keys.constEnd()) {
        return *known;
    }
    const QByteArray password = m_password.toUtf8();
    unsigned char key[kKeyBytes];
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                               reinterpret_cast<const unsigned char*>(salt.constData()), kSaltBytes, kRounds,
                               kKeyBytes, key) != 1) {
        return m_password;
    }
    ++m_derivations;
    const QString raw = QStringLiteral("x'%1'").arg(
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(key), kKeyBytes).toHex().toUpper()));
    // A handful of files at most are alive at once (the live one, an incoming one).
    if (m_keys.size() >= 8) {
        m_keys.clear();
    }
    m_keys.insert(salt, raw);
    return raw;
}

int DatabaseKeys::derivations() const {
    QMutexLocker lock(&m_mutex);
    return m_derivations;
}
