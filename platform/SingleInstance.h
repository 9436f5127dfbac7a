#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Keeps a second copy of a program from running for the same user: a lock file named after the given
// key, held while this object lives. A lock left by a process that no longer runs is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& key);
    ~SingleInstance();

    // True when this process holds the lock; false when another live process does.
    bool tryAcquire();
    QString lockFileName() const { return m_fileName; }
    // The text of the failure when the lock could be neither taken nor found held (e.g. no folder).
    QString error() const { return m_error; }

private:
    QString m_fileName;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
};
