#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

// Derives the key of an encrypted database file once per file. The engine stretches the password with
// the salt at the start of each file (tens of milliseconds of CPU); done for every call that would make
// CPU the easiest thing to exhaust. Here the derived key is kept per salt, so a file is derived again only
// when it is replaced by one with another salt, and the engine is handed the raw key.
class DatabaseKeys {
public:
    explicit DatabaseKeys(const QString& password) : m_password(password) {}

    // The key text to open this file with: the raw key when the file has a salt, else the password.
    QString keyFor(const QString& fileName);
    // How many derivations were made (for the log and the tests).
    int derivations() const;

private:
    QString m_password;
    mutable QMutex m_mutex;
    QHash<QByteArray, QString> m_keys;  // salt -> "x'<hex>'"
    int m_derivations = 0;
};
