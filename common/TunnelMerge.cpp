#include "TunnelMerge.h"

#include <QCoreApplication>
#include <QHash>

#include "DataPacket.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoreSql.h"

namespace {

const QStringList kTunnelText = {
    QStringLiteral("TunnelName"),  QStringLiteral("SSHHost"),    QStringLiteral("RemoteMAC"), QStringLiteral("SSHUser"),
    QStringLiteral("SSHPassword"), QStringLiteral("RemoteHost"), QStringLiteral("Remark")};
const QStringList kTunnelInteger = {QStringLiteral("LocalPort"), QStringLiteral("SSHPort"),
                                    QStringLiteral("RemotePort"), QStringLiteral("Enable")};
const QStringList kLoginText = {QStringLiteral("TUser"), QStringLiteral("TPassword"), QStringLiteral("Remark")};

Result checkColumns(const DataPacket& packet, const QString& what, const QStringList& integers,
                    const QStringList& texts) {
    for (const QString& name : integers) {
        const int i = packet.fieldIndex(name);
        if (i < 0) {
            return Result::failure(
                QCoreApplication::translate("TunnelMerge", "The %1 packet has no field %2").arg(what, name));
        }
        if (!packet.isIntegerField(i)) {
            return Result::failure(
                QCoreApplication::translate("TunnelMerge", "Field %1 of the %2 packet is not an integer field")
                    .arg(name, what));
        }
    }
    for (const QString& name : texts) {
        const int i = packet.fieldIndex(name);
        if (i < 0) {
            return Result::failure(
                QCoreApplication::translate("TunnelMerge", "The %1 packet has no field %2").arg(what, name));
        }
        if (packet.isIntegerField(i)) {
            return Result::failure(
                QCoreApplication::translate("TunnelMerge", "Field %1 of the %2 packet is not a text field")
                    .arg(name, what));
        }
    }
    return Result::success();
}

// Text as the merge takes it: a null gives an empty text.
QString text(const QVariant& v) {
    return v.isNull() ? QStringLiteral("") : v.toString();
}
// Integer as the merge takes it: a null gives 0.
qlonglong integer(const QVariant& v) {
    return v.isNull() ? 0 : v.toLongLong();
}

}  // namespace

const QString& TunnelMerge::tunnelSelect() {
    static const QString sql = QStringLiteral(
        "select ID, TunnelName, LocalPort, SSHHost, SSHPort, SSHUser, SSHPassword, RemoteHost, RemotePort, Enable, "
        "Remark, RemoteMAC, ID as OLDID from tarnwick order by ID");
    return sql;
}

const QString& TunnelMerge::loginsSelect() {
    static const QString sql = QStringLiteral("select * from TLogins order by ID");
    return sql;
}

Result TunnelMerge::readPackets(SqlDatabase& db, DataPacket& tunnels, DataPacket& logins) {
    SqlStatement q(db, tunnelSelect());
    Result r = DataPacket::fromQuery(q, tunnels);
    if (!r) {
        return r;
    }
    SqlStatement l(db, loginsSelect());
    return DataPacket::fromQuery(l, logins);
}

Result TunnelMerge::checkPackets(const DataPacket& tunnels, const DataPacket& logins) {
    Result r = checkColumns(tunnels, QCoreApplication::translate("TunnelMerge", "tunnel"),
                            QStringList{QStringLiteral("OLDID")} + kTunnelInteger, kTunnelText);
    if (r) {
        r = checkColumns(logins, QCoreApplication::translate("TunnelMerge", "logins"), {QStringLiteral("TUNNELID")},
                         kLoginText);
    }
    return r;
}

Result TunnelMerge::merge(SqlDatabase& db, const DataPacket& tunnels, const DataPacket& logins) {
    Result checked = checkPackets(tunnels, logins);
    if (!checked) {
        return checked;
    }
    // The logins of each old tunnel ID, in packet order: one pass instead of a scan per tunnel.
    const int tunnelIdField = logins.fieldIndex(QStringLiteral("TUNNELID"));
    QHash<qlonglong, QList<qsizetype>> loginsOf;
    for (qsizetype i = 0; i < logins.rowCount(); ++i) {
        loginsOf[integer(logins.rows()[i][tunnelIdField])].append(i);
    }

    SqlTransaction tx(db);
    if (!tx.begun()) {
        return tx.begun();
    }
    for (const QString& sql : {StoreSql::delall_tarnwick, StoreSql::DelAllLogins}) {
        Result r = db.exec(sql);
        if (!r) {
            return r;
        }
    }
    SqlStatement insTunnel(db, StoreSql::Ins_tarnwick);
    SqlStatement insLogin(db, StoreSql::INSTLogins);
    const int oldIdField = tunnels.fieldIndex(QStringLiteral("OLDID"));
    QList<int> textFields;
    for (const QString& name : kTunnelText) {
        textFields << tunnels.fieldIndex(name);
    }
    QList<int> integerFields;
    for (const QString& name : kTunnelInteger) {
        integerFields << tunnels.fieldIndex(name);
    }
    QList<int> loginFields;
    for (const QString& name : kLoginText) {
        loginFields << logins.fieldIndex(name);
    }
    for (const QVariantList& row : tunnels.rows()) {
        const qlonglong oldId = integer(row[oldIdField]);
        for (int i = 0; i < kTunnelText.size(); ++i) {
            Result r = insTunnel.bind(kTunnelText[i], text(row[textFields[i]]));
            if (!r) {
                return r;
            }
        }
        for (int i = 0; i < kTunnelInteger.size(); ++i) {
            Result r = insTunnel.bind(kTunnelInteger[i], integer(row[integerFields[i]]));
            if (!r) {
                return r;
            }
        }
        Result r = insTunnel.exec();
        if (!r) {
            return r;
        }
        // ID is AUTOINCREMENT: the new row's ID is the highest in the table.
        const qlonglong newId = db.lastInsertId();
        const auto it = loginsOf.constFind(oldId);
        if (it == loginsOf.constEnd()) {
            continue;
        }
        for (qsizetype index : *it) {
            const QVariantList& login = logins.rows()[index];
            r = insLogin.bind(QStringLiteral("TUNNELID"), newId);
            for (int i = 0; r && i < kLoginText.size(); ++i) {
                r = insLogin.bind(kLoginText[i], text(login[loginFields[i]]));
            }
            if (r) {
                r = insLogin.exec();
            }
            if (!r) {
                return r;
            }
        }
    }
    insTunnel.finalize();
    insLogin.finalize();
    return tx.commit();
}
