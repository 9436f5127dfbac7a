#include "ServerMethodsTarnwick.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QReadLocker>
#include <QTemporaryFile>
#include <QWriteLocker>

#include "AtomicFile.h"
#include "DataPacket.h"
#include "FileDateStamp.h"
#include "PacketEnvelope.h"
#include "Schema.h"
#include "ServerContext.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "TunnelMerge.h"

namespace {

// servconfig keeps USER and PASS in fixed-width columns; files written by older versions pad them with
// blanks, so trailing blanks do not count on either side.
const QString kAuthenticate = QStringLiteral(
    "select a.pass from servconfig a where rtrim(a.USER) = rtrim(:USER) and rtrim(a.PASS) = rtrim(:PASS)");

}  // namespace

QString ServerMethodsTarnwick::fail(const QString& message) {
    m_context.fileLog().write(message);
    return message;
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

bool ServerMethodsTarnwick::UserAuthenticate(const QString& user, const QString& password) {
    bool valid = false;
    {
        QReadLocker lock(&m_context.databaseLock());
        SqlDatabase db;
        Result r = db.open(m_context.config().DatabaseName, m_context.config().databasePassword,
                           SqlDatabase::OpenMode::ReadWrite);
        if (r) {
            SqlStatement query(db, kAuthenticate);
            r = query.bind(QStringLiteral("USER"), user);
            if (r) {
                r = query.bind(QStringLiteral("PASS"), password);
            }
            if (r) {
                // A blank user or password never logs in: that would be no login at all.
                valid = query.next() && !user.trimmed().isEmpty() && !password.trimmed().isEmpty();
                r = query.status();
            }
        }
        if (!r) {
            m_context.logError(r.error());
            return false;
        }
    }
    if (!valid) {
        m_context.fileLog().write(QStringLiteral("Warning! Invalid Username or Password."));
    }
    return valid;
}

Result ServerMethodsTarnwick::recoverJournal() {
    // A transaction cut short by a crash leaves a journal beside the file; the first connection rolls it
    // back. Do that before the file is copied or replaced as raw bytes.
    const QString& name = m_context.config().DatabaseName;
    if (!QFile::exists(name + QStringLiteral("-journal")) || !QFile::exists(name)) {
        return Result::success();
    }
    SqlDatabase db;
    return db.open(name, m_context.config().databasePassword, SqlDatabase::OpenMode::ReadWrite);
}

Result ServerMethodsTarnwick::makeBackup() {
    const QString& name = m_context.config().DatabaseName;
    const QString target = backupPath(name, FileDateStamp::now());
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        return Result::failure(QStringLiteral("Cannot create the folder %1").arg(folder));
    }
    if (QFile::exists(target)) {
        return Result::failure(
            QStringLiteral("Cannot save the old database to %1: the file already exists").arg(target));
    }
    QFile source(name);
    if (!source.copy(target)) {
        return Result::failure(
            QStringLiteral("Cannot save the old database to %1: %2").arg(target, source.errorString()));
    }
    // Logged once the copy exists, so the log never claims a backup that was not made.
    m_context.fileLog().write(QStringLiteral("Old database saved to: ") + target);
    return Result::success();
}

Result ServerMethodsTarnwick::GetDatabase(QByteArray& out) {
    m_context.fileLog().write(QStringLiteral("Get database from server."));
    out.clear();
    const QString& name = m_context.config().DatabaseName;
    if (QFile::exists(name + QStringLiteral("-journal"))) {
        QWriteLocker lock(&m_context.databaseLock());
        Result r = recoverJournal();
        if (!r) {
            return r;
        }
    }
    QReadLocker lock(&m_context.databaseLock());
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        return Result::failure(QStringLiteral("Cannot open %1: %2").arg(name, f.errorString()));
    }
    out = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        out.clear();
        return Result::failure(QStringLiteral("Cannot read %1: %2").arg(name, f.errorString()));
    }
    return Result::success();
}

QString ServerMethodsTarnwick::PutDatabase(const QByteArray& str) {
    m_context.fileLog().write(QStringLiteral("Put database to server."));
    const QString& name = m_context.config().DatabaseName;

    // The file must be one of ours and open with the database password before it replaces anything.
    QTemporaryFile incoming(QFileInfo(name).absolutePath() + QStringLiteral("/.incoming-XXXXXX"));
    if (!incoming.open() || incoming.write(str) != str.size() || !incoming.flush()) {
        return fail(QStringLiteral("Cannot store the database file sent: %1").arg(incoming.errorString()));
    }
    incoming.close();
    Result checked = Schema::checkFileIsOurs(incoming.fileName(), m_context.config().databasePassword);
    if (!checked) {
        return fail(QStringLiteral("The file sent is not a Tarnwick database: %1").arg(checked.error()));
    }

    QWriteLocker lock(&m_context.databaseLock());
    Result r = recoverJournal();
    if (r) {
        r = makeBackup();
    }
    if (r) {
        r = AtomicFile::write(name, str);
    }
    return r ? QString() : fail(r.error());
}

QString ServerMethodsTarnwick::GetTunnelsTLogins(DataPacket& tarnwick, DataPacket& tlogins, int* produced) {
    m_context.fileLog().write(QStringLiteral("Get tarnwicks and passwords from server."));
    tarnwick = DataPacket();
    tlogins = DataPacket();
    *produced = 0;
    QReadLocker lock(&m_context.databaseLock());
    SqlDatabase db;
    Result r =
        db.open(m_context.config().DatabaseName, m_context.config().databasePassword, SqlDatabase::OpenMode::ReadWrite);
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

    QWriteLocker lock(&m_context.databaseLock());
    r = recoverJournal();
    if (r) {
        r = makeBackup();
    }
    SqlDatabase db;
    if (r) {
        r = db.open(m_context.config().DatabaseName, m_context.config().databasePassword,
                    SqlDatabase::OpenMode::ReadWrite);
    }
    if (r) {
        r = TunnelMerge::merge(db, parsed.packets[QStringLiteral("tarnwick")],
                               parsed.packets[QStringLiteral("passwords")]);
    }
    db.close();
    return r ? QString() : fail(r.error());
}
