#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>

#include "Result.h"

// The logins the server accepts, read from the servconfig table of its database file and kept in memory:
// a login costs a hash look-up, not an opening of the encrypted file. The list is read again when the
// file changes on disk (another inode, size or modification time). Failed logins are counted per address;
// an address over its limit per minute is refused without looking at its credentials.
class CredentialCache {
public:
    enum class Verdict { Accepted, Refused, TooMany };

    // reader: fills the (user, password) rows of the file; called only when the file changed.
    using Reader = std::function<Result(QList<QPair<QString, QString>>&)>;

    CredentialCache(const QString& fileName, int failedLoginsPerMinute, Reader reader)
        : m_fileName(fileName), m_failuresPerMinute(failedLoginsPerMinute), m_reader(std::move(reader)) {}

    // Checks a login from an address. A reading failure is returned as an error (and refuses).
    Verdict check(const QString& user, const QString& password, const QString& address, QString* error);
    // Forgets what was read, so the next check reads the file again.
    void invalidate();
    // How many times the file was read.
    int reads() const;

private:
    QByteArray fileIdentity() const;
    static QByteArray digest(const QString& user, const QString& password);

    QString m_fileName;
    int m_failuresPerMinute;
    Reader m_reader;

    mutable QMutex m_mutex;
    QByteArray m_identity;
    QList<QByteArray> m_accepted;  // SHA-256 of user NUL password, trailing blanks removed
    int m_reads = 0;
    std::atomic<bool> m_stale{false};
    struct Failures {
        qint64 windowStartMs = 0;
        int count = 0;
    };
    QHash<QString, Failures> m_failures;
};
