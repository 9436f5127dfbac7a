#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& key) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    QDir().mkpath(folder);
    m_fileName = folder + QLatin1Char('/') + key + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_fileName);
    // Only a lock whose process is gone is stale; a long-running instance never loses its lock.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire() {
    if (m_lock->isLocked()) {
        return true;
    }
    if (m_lock->tryLock(0)) {
        return true;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_error = QStringLiteral("Cannot create the lock file %1").arg(m_fileName);
    }
    return false;
}
