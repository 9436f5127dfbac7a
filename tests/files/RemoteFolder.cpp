#include "RemoteFolder.h"

#include <pwd.h>

#include <QDir>
#include <QFile>

#include "TempFolder.h"

RemoteFolder::RemoteFolder(const QString& user) : m_user(user) {
    const passwd* pw = ::getpwnam(user.toLocal8Bit().constData());
    if (!pw || !pw->pw_dir) {
        return;
    }
    m_home = QDir::cleanPath(QFile::decodeName(pw->pw_dir));
    QByteArray pattern = QFile::encodeName(m_home + QStringLiteral("/tw-files-XXXXXX"));
    if (::mkdtemp(pattern.data())) {
        m_path = QFile::decodeName(pattern);
    }
}

RemoteFolder::~RemoteFolder() {
    if (!m_path.isEmpty()) {
        QDir(m_path).removeRecursively();
    }
}

bool RemoteFolder::mkdir(const QString& name) const {
    return !m_path.isEmpty() && QDir().mkpath(m_path + QLatin1Char('/') + name);
}

bool RemoteFolder::file(const QString& name, qint64 size) const {
    QFile f(m_path + QLatin1Char('/') + name);
    if (m_path.isEmpty() || !f.open(QIODevice::WriteOnly)) {
        return false;
    }
    return f.write(QByteArray(size, 'x')) == size;
}

bool RemoteFolder::symlink(const QString& name, const QString& target) const {
    return !m_path.isEmpty() && QFile::link(target, m_path + QLatin1Char('/') + name);
}

bool RemoteFolder::handOver() const {
    QByteArray out;
    return !m_path.isEmpty() && runProgram(QStringLiteral("chown"),
                                           {QStringLiteral("-R"), m_user + QLatin1Char(':'), m_path}, {}, &out) == 0;
}
