#include "ServerMethodsTarnwick.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QReadLocker>
#include <QTemporaryFile>
#include <QWriteLocker>

#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "AtomicFile.h"
#include "DataPacket.h"
#include "FileDateStamp.h"
#include "PacketEnvelope.h"
#include "Schema.h"
#include "ServerContext.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "TunnelMerge.h"


QString ServerMethodsTarnwick::fail(const QString& message) {
    m_context.fileLog().write(message);
    return withoutPaths(message);
}

QString ServerMethodsTarnwick::withoutPaths(const QString& message) const {
    // What a client reads names no place on the server; the log keeps the whole text.
    QString out = message;
    const QString& name = m_context.config().DatabaseName;
    const QString folder = QFileInfo(name).absolutePath();
    out.replace(QFileInfo(name).absoluteFilePath(), QStringLiteral("the database"));
    out.replace(name, QStringLiteral("the database"));
    out.replace(folder, QStringLiteral("<server folder>"));
    static const QRegularExpression anyPath(QStringLiteral("(/[^/\\s:]+)+/?"));
    out.replace(anyPath, QStringLiteral("<path>"));
    return out;
}

QString ServerMethodsTarnwick::backupPath(const QString& databaseName, const QString& stamp) {
    return QFileInfo(databaseName).absolutePath() + QStringLiteral("/tarnwick/tarnwick_") + stamp +
           QStringLiteral(".abs");
}

QString ServerMethodsTarnwick::ReverseString(const QString& value) {
    // Reversed by characters: a pair of surrogates stays one character.
    QString out;
    out.reserve(value.size());
    for (qsizetype i = value.size(); i > 0;) {
        --i;
        if (i > 0 && value.at(i).isLowSurrogate() && value.at(i - 1).isHighSurrogate()) {
            out.append(value.at(i - 1));
            out.append(value.at(i));
            --i;
        } else {
            out.append(value.at(i));
        }
    }
    return out;
}

Result ServerMethodsTarnwick::recoverJournal() {
    // A transaction cut short by a crash leaves a journal beside the file; opening the file rolls it back.
    // A journal that is not hot (zeroed by an interrupted commit) stays behind: with the file held
    // exclusively and no connection of ours open, it is removed so readers need not come here again.
    const QString& name = m_context.config().DatabaseName;
    const QString journal = name + QStringLiteral("-journal");
    if (!QFile::exists(journal) || !QFile::exists(name)) {
        return Result::success();
    }
    {
        SqlDatabase db;
        Result r = m_context.openDatabase(db, name);
        if (!r) {
            return r;
        }
        SqlStatement q(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        q.next();
        if (!q.status()) {
            return q.status();
        }
    }
    if (QFile::exists(journal) && !QFile::remove(journal)) {
        return Result::failure(QStringLiteral("Cannot remove the stale journal %1").arg(journal));
    }
    return Result::success();
}

Result ServerMethodsTarnwick::prepareBackup(PendingBackup& backup) {
    const QString& name = m_context.config().DatabaseName;
    backup.target = backupPath(name, FileDateStamp::now());
    const QString folder = QFileInfo(backup.target).absolutePath();
    if (!QDir().mkpath(folder)) {
        return Result::failure(QStringLiteral("Cannot create the folder %1").arg(folder));
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (QFile::exists(backup.target)) {
        return Result::failure(
            QStringLiteral("Cannot save the old database to %1: the file already exists").arg(backup.target));
    }
    // The copy gets its stamped name only once the put has succeeded: a refused or failed put leaves no
    // backup and does not use up the stamp.
    backup.pending = folder + QStringLiteral("/.pending-") + QFileInfo(backup.target).fileName();
    QFile::remove(backup.pending);
    QFile source(name);
    if (!source.copy(backup.pending)) {
        const QString error = source.errorString();
        QFile::remove(backup.pending);
        return Result::failure(QStringLiteral("Cannot save the old database to %1: %2").arg(backup.target, error));
    }
    QFile::setPermissions(backup.pending, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Result::success();
}

Result ServerMethodsTarnwick::commitBackup(PendingBackup& backup) {
    // link() never replaces an existing name.
    const QByteArray from = QFile::encodeName(backup.pending);
    const QByteArray to = QFile::encodeName(backup.target);
    const bool linked = ::link(from.constData(), to.constData()) == 0;
    ::unlink(from.constData());
    if (!linked) {
        return Result::failure(QStringLiteral("Cannot save the old database to %1").arg(backup.target));
    }
    // Logged once the copy exists, so the log never claims a backup that was not made.
    m_context.fileLog().write(QStringLiteral("Old database saved to: ") + backup.target);
    return Result::success();
}

void ServerMethodsTarnwick::discardBackup(PendingBackup& backup) {
    if (!backup.pending.isEmpty()) {
        QFile::remove(backup.pending);
    }
}

Result ServerMethodsTarnwick::GetDatabase(QByteArray& out) {
    m_context.fileLog().write(QStringLiteral("Get database from server."));
    out.clear();
    const QString& name = m_context.config().DatabaseName;
    if (QFile::exists(name + QStringLiteral("-journal"))) {
        QWriteLocker lock(&m_context.databaseLock());
        Result r = recoverJournal();
        if (!r) {
            m_context.fileLog().write(r.error());
            return Result::failure(withoutPaths(r.error()));
        }
    }
    QReadLocker lock(&m_context.databaseLock());
    QFile f(name);
    Result r = Result::success();
    if (!f.open(QIODevice::ReadOnly)) {
        r = Result::failure(QStringLiteral("Cannot open %1: %2").arg(name, f.errorString()));
    } else {
        out = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            out.clear();
            r = Result::failure(QStringLiteral("Cannot read %1: %2").arg(name, f.errorString()));
        }
    }
    if (!r) {
        m_context.fileLog().write(r.error());
        return Result::failure(withoutPaths(r.error()));
    }
    return r;
}

Result ServerMethodsTarnwick::checkIncoming(const QString& fileName) {
    SqlDatabase db;
    Result r = m_context.openDatabase(db, fileName);
    if (r) {
        // A file in WAL mode would leave -wal and -shm files beside the live one; the live file always
        // uses a rollback journal.
        SqlStatement mode(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (mode.next() && mode.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
            r = Result::failure(QStringLiteral("The file sent cannot leave its journal mode"));
        } else if (!mode.status()) {
            r = mode.status();
        }
    }
    if (r) {
        r = Schema::checkIsOurs(db);
    }
    if (r) {
        r = Schema::checkShape(db);
    }
    if (!r) {
        return Result::failure(QStringLiteral("The file sent is not a Tarnwick database: %1").arg(r.error()));
    }
    SqlStatement logins(db, QStringLiteral("SELECT count(*) FROM servconfig WHERE trim(coalesce(USER, '')) <> '' "
                                           "AND trim(coalesce(PASS, '')) <> ''"));
    if (!logins.next() || logins.value(0).toLongLong() == 0) {
        if (!logins.status()) {
            return logins.status();
        }
        return Result::failure(QStringLiteral("The file sent has no servconfig row with a user and a password: "
                                              "it would lock out every client"));
    }
    return Result::success();
}

QString ServerMethodsTarnwick::PutDatabase(const QByteArray& str) {
    m_context.fileLog().write(QStringLiteral("Put database to server."));
    const QString& name = m_context.config().DatabaseName;

    // The file must be one of ours, of our shape and open with the database password before it replaces
    // anything. It is checked where it will live, then renamed over the live file.
    QTemporaryFile incoming(QFileInfo(name).absolutePath() + QStringLiteral("/.incoming-XXXXXX"));
    if (!incoming.open() || incoming.write(str) != str.size() || !incoming.flush()) {
        const QString error = incoming.errorString();
        incoming.remove();
        return fail(QStringLiteral("Cannot store the database file sent: %1").arg(error));
    }
    incoming.close();
    Result r = checkIncoming(incoming.fileName());
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        QFile::remove(incoming.fileName() + QLatin1String(suffix));
    }
    if (r) {
        // On disk before the rename makes it the live file.
        const int fd = ::open(QFile::encodeName(incoming.fileName()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            r = Result::failure(QStringLiteral("Cannot store the database file sent: %1")
                                    .arg(QString::fromLocal8Bit(strerror(errno))));
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (!r) {
        return fail(r.error());
    }

    QWriteLocker lock(&m_context.databaseLock());
    PendingBackup backup;
    r = recoverJournal();
    if (r) {
        r = prepareBackup(backup);
    }
    if (r) {
        const QByteArray from = QFile::encodeName(incoming.fileName());
        const QByteArray to = QFile::encodeName(name);
        if (::rename(from.constData(), to.constData()) != 0) {
            r = Result::failure(QStringLiteral("Cannot replace %1: %2").arg(name, QString::fromLocal8Bit(strerror(errno))));
        } else {
            incoming.setAutoRemove(false);
            QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const QByteArray folder = QFile::encodeName(QFileInfo(name).absolutePath());
            const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
        }
    }
    if (r) {
        r = commitBackup(backup);
    } else {
        discardBackup(backup);
    }
    m_context.credentials().invalidate();
    return r ? QString() : fail(r.error());
}

QString ServerMethodsTarnwick::GetTunnelsTLogins(DataPacket& tarnwick, DataPacket& tlogins, int* produced) {
    m_context.fileLog().write(QStringLiteral("Get tarnwicks and passwords from server."));
    tarnwick = DataPacket();
    tlogins = DataPacket();
    *produced = 0;
    QReadLocker lock(&m_context.databaseLock());
    SqlDatabase db;
    Result r = m_context.openDatabase(db, m_context.config().DatabaseName);
    if (r) {
        SqlStatement q(db, TunnelMerge::tunnelSelect());
        r = DataPacket::fromQuery(q, tarnwick);
    }
    if (r) {
        *produced = 1;
        SqlStatement q(db, TunnelMerge::loginsSelect());
        r = DataPacket::fromQuery(q, tlogins);
    }
    if (!r) {
        if (*produced == 0) {
            tarnwick = DataPacket();
        }
        tlogins = DataPacket();
        return fail(r.error());
    }
    *produced = 2;
    return QString();
}

QString ServerMethodsTarnwick::PutTunnelsTLogins(const QByteArray& request) {
    m_context.fileLog().write(QStringLiteral("Put tarnwick and passwords to server."));
    // Load both packets before anything on disk changes.
    PacketEnvelope::Parsed parsed;
    Result r = PacketEnvelope::parse(request, QStringLiteral("PutTunnelsTLogins"), parsed);
    for (const QString& part : {QStringLiteral("tarnwick"), QStringLiteral("passwords")}) {
        if (r && !parsed.packets.contains(part)) {
            r = Result::failure(QStringLiteral("The %1 stream is not a data packet").arg(part));
        }
    }
    if (r) {
        r = TunnelMerge::checkPackets(parsed.packets[QStringLiteral("tarnwick")],
                                      parsed.packets[QStringLiteral("passwords")]);
    }
    if (!r) {
        return fail(r.error());
    }

    // The old file is copied aside first; the merge runs in one transaction, and only when it commits does
    // the copy become the stamped backup. A merge the database refuses (its constraints) rolls back and
    // leaves neither a change nor a backup.
    QWriteLocker lock(&m_context.databaseLock());
    PendingBackup backup;
    r = recoverJournal();
    if (r) {
        r = prepareBackup(backup);
    }
    SqlDatabase db;
    if (r) {
        r = m_context.openDatabase(db, m_context.config().DatabaseName);
    }
    if (r) {
        r = TunnelMerge::merge(db, parsed.packets[QStringLiteral("tarnwick")],
                               parsed.packets[QStringLiteral("passwords")]);
    }
    db.close();
    if (r) {
        r = commitBackup(backup);
    } else {
        discardBackup(backup);
    }
    return r ? QString() : fail(r.error());
}
