#include "HostKeyStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ValueChecks.h"

namespace {

// Reads an SSH "string" (4-byte big-endian length, bytes) from a key blob.
bool readString(const QByteArray& blob, int& pos, QByteArray& out) {
    if (pos + 4 > blob.size())
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(blob.constData() + pos);
    const quint32 len = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    pos += 4;
    if (len > quint32(blob.size() - pos))
        return false;
    out = blob.mid(pos, int(len));
    pos += int(len);
    return true;
}

int bitLength(const QByteArray& mpint) {
    int i = 0;
    while (i < mpint.size() && mpint.at(i) == 0) ++i;
    if (i == mpint.size())
        return 0;
    int bits = (mpint.size() - i - 1) * 8;
    for (auto top = quint8(mpint.at(i)); top; top >>= 1) ++bits;
    return bits;
}

}  // namespace

HostKeyStore::HostKeyStore(const QString& folder, const QString& keyExtension)
    : m_folder(folder), m_extension(keyExtension) {
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/'))) {
        m_folder += QLatin1Char('/');
    }
    const QDir dir(m_folder);
    const QStringList files = dir.entryList({QLatin1Char('*') + m_extension}, QDir::Files);
    for (const QString& file : files) {
        const QString host = file.chopped(m_extension.size());
        if (!IsValidHost(host))
            continue;
        if (ssh_key key = loadFile(m_folder + file)) {
            m_keys.insert(host, key);
        }
    }
}

HostKeyStore::~HostKeyStore() {
    for (ssh_key key : std::as_const(m_keys)) {
        ssh_key_free(key);
    }
}

QString HostKeyStore::keyFileName(const QString& host) const {
    if (!IsValidHost(host)) {
        return QString();
    }
    return m_folder + host + m_extension;
}

ssh_key HostKeyStore::loadFile(const QString& fileName) const {
    ssh_key key = nullptr;
    if (ssh_pki_import_pubkey_file(QFile::encodeName(fileName).constData(), &key) != SSH_OK) {
        return nullptr;
    }
    return key;
}

bool HostKeyStore::knows(const QString& host) const {
    std::lock_guard lock(m_mutex);
    return m_keys.contains(host);
}

Result HostKeyStore::verify(const QString& host, ssh_key key, const Question& ask, const QString& context) {
    std::unique_lock lock(m_mutex);
    const auto compare = [&](ssh_key known) {
        if (ssh_key_cmp(known, key, SSH_KEY_CMP_PUBLIC) == 0) {
            return Result::success();
        }
        return Result::failure(notVerifiedText() + QLatin1Char('\n') +
                               changedKeyText(host, sha256Fingerprint(known), sha256Fingerprint(key)));
    };
    if (ssh_key known = m_keys.value(host)) {
        return compare(known);
    }
    const QString fileName = keyFileName(host);
    if (fileName.isEmpty()) {
        // A host name that could not name a file cannot be trusted on first use.
        return Result::failure(notVerifiedText());
    }
    const QString text = questionText(md5Fingerprint(key), keyBits(key), sha256Fingerprint(key), context);
    // The question may take long; other connections must not wait on the lock meanwhile.
    lock.unlock();
    const bool accepted = ask && ask(text);
    if (!accepted) {
        return Result::failure(notVerifiedText());
    }
    lock.lock();
    if (ssh_key known = m_keys.value(host)) {
        // Accepted meanwhile by another connection.
        return compare(known);
    }
    QDir().mkpath(m_folder);
    if (ssh_pki_export_pubkey_file(key, QFile::encodeName(fileName).constData()) != SSH_OK) {
        return Result::failure(tr("Cannot write the key file %1.").arg(QDir::toNativeSeparators(fileName)));
    }
    // Keep what the file holds, so memory and disk agree.
    ssh_key copy = loadFile(fileName);
    if (!copy) {
        return Result::failure(tr("Cannot read the key file %1.").arg(QDir::toNativeSeparators(fileName)));
    }
    m_keys.insert(host, copy);
    return Result::success();
}

Result HostKeyStore::deleteKeyFile(const QString& host) {
    const QString fileName = keyFileName(host);
    if (fileName.isEmpty()) {
        return Result::failure(QStringLiteral("invalid host"));
    }
    {
        // Forgotten in memory even when the file is already gone: the next connection asks again.
        std::lock_guard lock(m_mutex);
        if (ssh_key known = m_keys.take(host)) {
            ssh_key_free(known);
        }
    }
    QFile file(fileName);
    if (!file.exists() || !file.remove()) {
        return Result::failure(file.errorString());
    }
    return Result::success();
}

QString HostKeyStore::questionText(const QString& fingerprint, int bits, const QString& sha256,
                                   const QString& context) {
    QString text = tr("The authenticity of server can not be verified.") + QLatin1Char('\n');
    if (!context.isEmpty()) {
        text += context + QLatin1Char('\n');
    }
    text += tr("Fingerprint for the key received from server: ") + fingerprint + QLatin1Char('.') + QLatin1Char('\n');
    if (!sha256.isEmpty()) {
        text += tr("SHA-256 fingerprint: %1.").arg(sha256) + QLatin1Char('\n');
    }
    return text + tr("Key length: ") + QString::number(bits) + tr(" bits.") + QLatin1Char('\n') +
           tr("Are you sure you want to continue connecting?");
}

QString HostKeyStore::changedKeyText(const QString& host, const QString& stored, const QString& presented) {
    return tr("The server %1 presented a different key than the one stored for it.").arg(host) + QLatin1Char('\n') +
           tr("Stored key: %1").arg(stored) + QLatin1Char('\n') + tr("Presented key: %1").arg(presented);
}

QString HostKeyStore::sha256Fingerprint(ssh_key key) {
    unsigned char* hash = nullptr;
    size_t len = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &len) != SSH_OK) {
        return QString();
    }
    const QByteArray digest(reinterpret_cast<const char*>(hash), qsizetype(len));
    ssh_clean_pubkey_hash(&hash);
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QString HostKeyStore::md5Fingerprint(ssh_key key) {
    unsigned char* hash = nullptr;
    size_t len = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_MD5, &hash, &len) != SSH_OK) {
        return QString();
    }
    char* hex = ssh_get_hexa(hash, len);
    const QString text = QString::fromLatin1(hex);
    ssh_string_free_char(hex);
    ssh_clean_pubkey_hash(&hash);
    return text;
}

int HostKeyStore::keyBits(ssh_key key) {
    switch (ssh_key_type(key)) {
        case SSH_KEYTYPE_ED25519:
        case SSH_KEYTYPE_ED25519_CERT01:
        case SSH_KEYTYPE_SK_ED25519:
            return 256;
        case SSH_KEYTYPE_ECDSA_P256:
        case SSH_KEYTYPE_ECDSA_P256_CERT01:
        case SSH_KEYTYPE_SK_ECDSA:
            return 256;
        case SSH_KEYTYPE_ECDSA_P384:
        case SSH_KEYTYPE_ECDSA_P384_CERT01:
            return 384;
        case SSH_KEYTYPE_ECDSA_P521:
        case SSH_KEYTYPE_ECDSA_P521_CERT01:
            return 521;
        default:
            break;
    }
    // RSA and DSA: the bit length of the modulus (RSA: string type, mpint e, mpint n; DSA: type, p, ...).
    char* base64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK || !base64) {
        return 0;
    }
    const QByteArray blob = QByteArray::fromBase64(QByteArray(base64));
    ssh_string_free_char(base64);
    int pos = 0;
    QByteArray type, first, second;
    if (!readString(blob, pos, type) || !readString(blob, pos, first)) {
        return 0;
    }
    if (type == "ssh-dss") {
        return bitLength(first);
    }
    if (!readString(blob, pos, second)) {
        return 0;
    }
    return bitLength(second);
}
