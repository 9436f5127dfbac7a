#include "CredentialCache.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

namespace {

QString rtrimmed(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

constexpr qint64 kWindowMs = 60 * 1000;

}  // namespace

QByteArray CredentialCache::digest(const QString& user, const QString& password) {
    // servconfig keeps USER and PASS in fixed-width columns; files written by older versions pad them with
    // blanks, so trailing blanks do not count on either side.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(rtrimmed(user).toUtf8());
    h.addData(QByteArrayView("\0", 1));
    h.addData(rtrimmed(password).toUtf8());
    return h.result();
}

QByteArray CredentialCache::fileIdentity() const {
    struct stat st {};
    if (::stat(QFile::encodeName(m_fileName).constData(), &st) != 0) {
        return QByteArray();
    }
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':' +
           QByteArray::number(qlonglong(st.st_size)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

CredentialCache::Verdict CredentialCache::check(const QString& user, const QString& password,
                                                const QString& address, QString* error) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&m_mutex);
    Failures& failures = m_failures[address];
    if (now - failures.windowStartMs > kWindowMs) {
        failures = Failures{now, 0};
    }
    if (failures.count >= m_failuresPerMinute) {
        return Verdict::TooMany;
    }
    const QByteArray identity = fileIdentity();
    if (identity.isEmpty() || identity != m_identity || m_stale.exchange(false)) {
        QList<QPair<QString, QString>> rows;
        Result r = m_reader(rows);
        ++m_reads;
        if (!r) {
            m_identity.clear();
            m_accepted.clear();
            if (error) {
                *error = r.error();
            }
            return Verdict::Refused;
        }
        m_accepted.clear();
        for (const auto& [u, p] : rows) {
            // A blank user or password never logs in: that would be no login at all.
            if (!u.trimmed().isEmpty() && !p.trimmed().isEmpty()) {
                m_accepted.append(digest(u, p));
            }
        }
        m_identity = identity;
    }
    if (!user.trimmed().isEmpty() && !password.trimmed().isEmpty() && m_accepted.contains(digest(user, password))) {
        return Verdict::Accepted;
    }
    ++failures.count;
    // The table of addresses stays small: old windows go once it grows.
    if (m_failures.size() > 10000) {
        for (auto it = m_failures.begin(); it != m_failures.end();) {
            it = now - it->windowStartMs > kWindowMs ? m_failures.erase(it) : std::next(it);
        }
    }
    return Verdict::Refused;
}

void CredentialCache::invalidate() {
    // No lock: a put calls this while it holds the database, which a reading check may be waiting for.
    m_stale = true;
}

int CredentialCache::reads() const {
    QMutexLocker lock(&m_mutex);
    return m_reads;
}
