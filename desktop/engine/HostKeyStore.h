#pragma once

#include <libssh/libssh.h>

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <functional>
#include <mutex>

#include "Result.h"

// Known SSH server keys, one file per host in the program folder (folder + host + the key extension,
// ".key" for the tunnels; the OpenSSH public key format). The keys are loaded at start and kept in memory;
// deleteKeyFile() forgets the key in memory too, so the next connection asks again. A key file deleted on
// disk by other means is forgotten only after a restart. Safe for use from several connecting threads.
class HostKeyStore {
    Q_DECLARE_TR_FUNCTIONS(HostKeyStore)

public:
    // Asks the user whether to trust a new key; gets the whole question text, returns true for OK.
    using Question = std::function<bool(const QString& text)>;

    // folder: the program folder with a trailing separator; keyExtension: what follows the host in a key
    // file's name (the file manager keeps its keys apart, per port: ".key_" + port). Loads every key file
    // of that extension found there.
    explicit HostKeyStore(const QString& folder, const QString& keyExtension = QStringLiteral(".key"));
    ~HostKeyStore();
    HostKeyStore(const HostKeyStore&) = delete;
    HostKeyStore& operator=(const HostKeyStore&) = delete;

    const QString& folder() const { return m_folder; }

    // The key file of a host, or an empty string when the host fails the host check (such a name
    // never becomes a path).
    QString keyFileName(const QString& host) const;

    // The check made while connecting. A known host must present the same key; otherwise the result is
    // "Host key not verified" followed by changedKeyText() on the next lines. An unknown host's key is shown
    // through `ask` (MD5 and SHA-256 fingerprints, length in bits, and `context` naming what connects, when
    // given); on OK it is written to the host's key file and kept, on Cancel the result is "Host key not
    // verified".
    Result verify(const QString& host, ssh_key key, const Question& ask, const QString& context = QString());

    // Removes the host's key file and forgets its key.
    Result deleteKeyFile(const QString& host);

    bool knows(const QString& host) const;

    // The question shown for a new key, in the current language. The SHA-256 line follows the MD5 one and
    // the context line the first line, each only when given.
    static QString questionText(const QString& fingerprint, int bits, const QString& sha256 = QString(),
                                const QString& context = QString());
    // The lines that follow "Host key not verified" when a known host presents another key.
    static QString changedKeyText(const QString& host, const QString& stored, const QString& presented);
    // "aa:bb:..." MD5 fingerprint of a public key.
    static QString md5Fingerprint(ssh_key key);
    // OpenSSH's form of the SHA-256 fingerprint: "SHA256:" and the unpadded base64 of the hash.
    static QString sha256Fingerprint(ssh_key key);
    // Length of the key in bits (RSA: the modulus; ECDSA: the curve; ed25519: 256).
    static int keyBits(ssh_key key);
    // The error text of a refused key.
    static QString notVerifiedText() { return QStringLiteral("Host key not verified"); }

private:
    ssh_key loadFile(const QString& fileName) const;

    QString m_folder;
    QString m_extension;
    mutable std::mutex m_mutex;
    QHash<QString, ssh_key> m_keys;
};
