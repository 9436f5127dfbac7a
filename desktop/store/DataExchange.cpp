#include "DataExchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <limits>

#include "AtomicFile.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoreSql.h"

namespace {

using Kind = DataExchange::Kind;

const QString kInsSftp = QStringLiteral(
    "Insert into sftp (\nHOST,\nPORT,\nUSERNAME,\nPASS,\nRemark)\nValues (\n:HOST,\n:PORT,\n:USERNAME,\n:PASS,\n"
    ":Remark)");
const QString kInsBookmarks = QStringLiteral(
    "Insert into bookmarks (\nFOCUSEDVIEW,\nTYPEBOOK,\nBOOK,\nPATH )\nValues (\n:FOCUSEDVIEW,\n:TYPEBOOK,\n:BOOK,\n"
    ":PATH )");

// What an import of one kind reads from its packet.
struct Layout {
    QString table;
    const char* what;          // for messages, translated where shown
    QStringList inserted;      // fields that become columns, in the insert's parameters
    QStringList optional;      // inserted fields that older files may lack (taken as null)
    QStringList ignored;       // fields an export writes that the import does not read
    QStringList extraIntegers; // fields the import reads but does not insert (required integers)
    QList<QStringList> keys;   // sets of fields no two rows may share
};

const Layout& layoutOf(Kind kind) {
    static const Layout tunnels{QStringLiteral("tarnwick"),
                                QT_TRANSLATE_NOOP("DataExchange", "tunnels"),
                                {QStringLiteral("TunnelName"), QStringLiteral("LocalPort"), QStringLiteral("SSHHost"),
                                 QStringLiteral("RemoteMAC"), QStringLiteral("SSHPort"), QStringLiteral("SSHUser"),
                                 QStringLiteral("SSHPassword"), QStringLiteral("RemoteHost"),
                                 QStringLiteral("RemotePort"), QStringLiteral("Enable"), QStringLiteral("Remark")},
                                {QStringLiteral("RemoteMAC")},
                                {QStringLiteral("ID")},
                                {QStringLiteral("OLDID")},
                                {{QStringLiteral("TunnelName")}, {QStringLiteral("LocalPort")}}};
    static const Layout logins{QStringLiteral("TLogins"),
                               QT_TRANSLATE_NOOP("DataExchange", "logins"),
                               {QStringLiteral("TUser"), QStringLiteral("TPassword"), QStringLiteral("Remark")},
                               {},
                               {QStringLiteral("ID")},
                               {QStringLiteral("TUNNELID")},
                               {}};
    static const Layout sftp{QStringLiteral("sftp"),
                             QT_TRANSLATE_NOOP("DataExchange", "SFTP logins"),
                             {QStringLiteral("HOST"), QStringLiteral("PORT"), QStringLiteral("USERNAME"),
                              QStringLiteral("PASS"), QStringLiteral("Remark")},
                             {QStringLiteral("Remark")},
                             {},
                             {},
                             {{QStringLiteral("HOST"), QStringLiteral("PORT"), QStringLiteral("USERNAME")}}};
    static const Layout bookmarks{QStringLiteral("bookmarks"),
                                  QT_TRANSLATE_NOOP("DataExchange", "bookmarks"),
                                  {QStringLiteral("FOCUSEDVIEW"), QStringLiteral("TYPEBOOK"), QStringLiteral("BOOK"),
                                   QStringLiteral("PATH")},
                                  {},
                                  {QStringLiteral("ID")},
                                  {},
                                  {{QStringLiteral("TYPEBOOK"), QStringLiteral("BOOK"), QStringLiteral("PATH")}}};
    static const Layout favorites{
        QStringLiteral("favorites"),
        QT_TRANSLATE_NOOP("DataExchange", "favourites"),
        {QStringLiteral("MENULANGUAGE"), QStringLiteral("MENUNAME"), QStringLiteral("MENUCAPTION")},
        {},
        {QStringLiteral("IDSORT")},
        {},
        {{QStringLiteral("MENULANGUAGE"), QStringLiteral("MENUNAME")}}};
    switch (kind) {
        case Kind::Tunnels:
            return tunnels;
        case Kind::Logins:
            return logins;
        case Kind::Sftp:
            return sftp;
        case Kind::Bookmarks:
            return bookmarks;
        case Kind::Favorites:
            break;
    }
    return favorites;
}

// What a column of our table accepts.
struct ColumnRule {
    bool integer = false;
    bool required = false;
    int width = 0;  // text columns
    qlonglong min = 0;
    qlonglong max = 0;  // integer columns
    bool caseless = false;  // compared without regard to letter case in unique keys
};

ColumnRule ruleOf(const Layout& layout, const SqlDatabase::Column& column) {
    static const QRegularExpression widthRe(QStringLiteral("\\((\\d+)\\)"));
    ColumnRule rule;
    const QString type = column.declaredType.toUpper();
    rule.required = column.notNull;
    rule.integer = type.contains(QLatin1String("INT"));
    if (rule.integer) {
        static const QStringList ports = {QStringLiteral("LocalPort"), QStringLiteral("SSHPort"),
                                          QStringLiteral("RemotePort"), QStringLiteral("PORT")};
        if (ports.contains(column.name, Qt::CaseInsensitive)) {
            rule.min = 1;
            rule.max = 65535;
        } else if (column.name.compare(QLatin1String("Enable"), Qt::CaseInsensitive) == 0) {
            rule.min = 0;
            rule.max = 1;
        } else if (type.contains(QLatin1String("SMALLINT"))) {
            rule.min = -32768;
            rule.max = 32767;
        } else {
            rule.min = std::numeric_limits<qlonglong>::min();
            rule.max = std::numeric_limits<qlonglong>::max();
        }
    } else {
        const QRegularExpressionMatch m = widthRe.match(type);
        rule.width = m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    // The unique indexes of tunnel names and bookmark paths ignore letter case.
    rule.caseless = (layout.table == QLatin1String("tarnwick") && column.name == QLatin1String("TunnelName")) ||
                    (layout.table == QLatin1String("bookmarks") && column.name == QLatin1String("PATH"));
    return rule;
}

QString keyText(const QVariant& v, bool caseless) {
    if (v.isNull()) {
        return QStringLiteral("\x01null");
    }
    return caseless ? v.toString().toCaseFolded() : v.toString();
}

Result checkLayout(SqlDatabase& db, Kind kind, const DataPacket& packet) {
    const Layout& layout = layoutOf(kind);
    const QString what = DataExchange::tr(layout.what);
    QStringList unknown;
    for (const DataPacket::Field& f : packet.fields()) {
        auto known = [&](const QStringList& list) { return list.contains(f.name, Qt::CaseInsensitive); };
        if (!known(layout.inserted) && !known(layout.ignored) && !known(layout.extraIntegers)) {
            unknown << f.name;
        }
    }
    if (!unknown.isEmpty()) {
        return Result::failure(DataExchange::tr("The %1 packet has fields this version does not know: %2")
                                   .arg(what, unknown.join(QStringLiteral(", "))));
    }
    for (const QString& name : layout.extraIntegers) {
        const int i = packet.fieldIndex(name);
        if (i < 0) {
            return Result::failure(DataExchange::tr("The %1 packet has no field %2").arg(what, name));
        }
        if (!packet.isIntegerField(i)) {
            return Result::failure(
                DataExchange::tr("Field %1 of the %2 packet is not an integer field").arg(name, what));
        }
        for (qsizetype row = 0; row < packet.rowCount(); ++row) {
            if (packet.rows()[row][i].isNull()) {
                return Result::failure(
                    DataExchange::tr("Field %1 must have a value (%2, row %3)").arg(name, what).arg(row + 1));
            }
        }
    }
    QHash<QString, SqlDatabase::Column> columns;
    for (const SqlDatabase::Column& c : db.columns(layout.table)) {
        columns.insert(c.name.toCaseFolded(), c);
    }
    QHash<QString, ColumnRule> rules;
    for (const QString& name : layout.inserted) {
        const auto column = columns.constFind(name.toCaseFolded());
        if (column == columns.constEnd()) {
            return Result::failure(DataExchange::tr("The table %1 has no column %2").arg(layout.table, name));
        }
        const ColumnRule rule = ruleOf(layout, *column);
        rules.insert(name, rule);
        const int i = packet.fieldIndex(name);
        if (i < 0) {
            if (rule.required || !layout.optional.contains(name)) {
                return Result::failure(DataExchange::tr("The %1 packet has no field %2").arg(what, name));
            }
            continue;
        }
        if (packet.isIntegerField(i) != rule.integer) {
            return Result::failure(
                (rule.integer ? DataExchange::tr("Field %1 of the %2 packet is not an integer field")
                              : DataExchange::tr("Field %1 of the %2 packet is not a text field"))
                    .arg(name, what));
        }
        for (qsizetype row = 0; row < packet.rowCount(); ++row) {
            const QVariant& v = packet.rows()[row][i];
            const QString where = DataExchange::tr("(%1, row %2)").arg(what).arg(row + 1);
            if (v.isNull()) {
                if (rule.required) {
                    return Result::failure(DataExchange::tr("Field %1 must have a value %2").arg(name, where));
                }
                continue;
            }
            if (rule.integer) {
                const qlonglong n = v.toLongLong();
                if (n < rule.min || n > rule.max) {
                    return Result::failure(DataExchange::tr("Value %1 of field %2 is outside %3 to %4 %5")
                                               .arg(n)
                                               .arg(name)
                                               .arg(rule.min)
                                               .arg(rule.max)
                                               .arg(where));
                }
            } else if (rule.width > 0 && v.toString().size() > rule.width) {
                return Result::failure(
                    DataExchange::tr("Value of field %1 is longer than %2 characters %3").arg(name).arg(rule.width).arg(where));
            }
        }
    }
    for (const QStringList& key : layout.keys) {
        QList<int> indexes;
        for (const QString& name : key) {
            indexes << packet.fieldIndex(name);
        }
        QHash<QString, qsizetype> seen;
        for (qsizetype row = 0; row < packet.rowCount(); ++row) {
            QStringList parts;
            for (int k = 0; k < key.size(); ++k) {
                parts << (indexes[k] < 0 ? QString() : keyText(packet.rows()[row][indexes[k]], rules[key[k]].caseless));
            }
            const QString joined = parts.join(QChar(0));
            const auto first = seen.constFind(joined);
            if (first != seen.constEnd()) {
                QStringList shown;
                for (int k = 0; k < key.size(); ++k) {
                    shown << (indexes[k] < 0 ? QString() : packet.rows()[row][indexes[k]].toString());
                }
                return Result::failure(DataExchange::tr("Rows %1 and %2 of the %3 packet have the same %4 \"%5\"")
                                           .arg(*first + 1)
                                           .arg(row + 1)
                                           .arg(what, key.join(QStringLiteral(" + ")),
                                                shown.join(QStringLiteral(", "))));
            }
            seen.insert(joined, row);
        }
    }
    return Result::success();
}

QVariant valueOf(const DataPacket& packet, const QVariantList& row, const QString& name) {
    const int i = packet.fieldIndex(name);
    return i < 0 ? QVariant() : row[i];
}

Result bindRow(SqlStatement& q, const Layout& layout, const DataPacket& packet, const QVariantList& row) {
    for (const QString& name : layout.inserted) {
        Result r = q.bind(name, valueOf(packet, row, name));
        if (!r) {
            return r;
        }
    }
    return Result::success();
}

QString insertFor(Kind kind) {
    switch (kind) {
        case Kind::Tunnels:
            return StoreSql::Ins_tarnwick;
        case Kind::Logins:
            return StoreSql::INSTLogins;
        case Kind::Sftp:
            return kInsSftp;
        case Kind::Bookmarks:
            return kInsBookmarks;
        case Kind::Favorites:
            break;
    }
    return StoreSql::InsFavorite;
}

}  // namespace

QString DataExchange::selectFor(Kind kind) {
    switch (kind) {
        case Kind::Tunnels:
            return QStringLiteral(
                "select ID, TunnelName, LocalPort, SSHHost, SSHPort, SSHUser, SSHPassword, RemoteHost, RemotePort, "
                "Enable, Remark, RemoteMAC, ID as OLDID from tarnwick order by ID");
        case Kind::Logins:
            return QStringLiteral("select * from TLogins order by ID");
        case Kind::Sftp:
            return QStringLiteral("select * from sftp order by HOST");
        case Kind::Bookmarks:
            return QStringLiteral("select * from bookmarks order by ID");
        case Kind::Favorites:
            break;
    }
    return QStringLiteral("select MENULANGUAGE, MENUNAME, MENUCAPTION from favorites order by IDSORT");
}

Result DataExchange::exportPacket(SqlDatabase& db, Kind kind, DataPacket& out) {
    SqlStatement q(db, selectFor(kind));
    return DataPacket::fromQuery(q, out);
}

Result DataExchange::writeFile(const DataPacket& packet, const QString& file) {
    QByteArray xml;
    Result r = packet.toXml(xml);
    return r ? AtomicFile::write(file, xml) : r;
}

Result DataExchange::exportKind(SqlDatabase& db, Kind kind, const QString& file) {
    DataPacket packet;
    Result r = exportPacket(db, kind, packet);
    return r ? writeFile(packet, file) : r;
}

Result DataExchange::exportTunnels(SqlDatabase& db, const QString& folder, const QString& stamp, QStringList* files) {
    const QDir dir(folder);
    const QString tunnelsFile = dir.filePath(QStringLiteral("tarnwick_") + stamp + QStringLiteral(".XML"));
    const QString loginsFile = dir.filePath(QStringLiteral("TLogins_") + stamp + QStringLiteral(".XML"));
    // Both packets are read in one transaction, so the logins match the tunnels.
    DataPacket tunnels;
    DataPacket logins;
    {
        SqlTransaction tx(db);
        if (!tx.begun()) {
            return tx.begun();
        }
        Result r = exportPacket(db, Kind::Tunnels, tunnels);
        if (r) {
            r = exportPacket(db, Kind::Logins, logins);
        }
        if (!r) {
            return r;
        }
    }
    Result r = writeFile(tunnels, tunnelsFile);
    if (r) {
        r = writeFile(logins, loginsFile);
    }
    if (r && files) {
        *files = {tunnelsFile, loginsFile};
    }
    return r;
}

Result DataExchange::readFile(const QString& file, DataPacket& out) {
    out = DataPacket();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return Result::failure(tr("Cannot read %1: %2").arg(file, in.errorString()));
    }
    if (in.size() > kMaxFileBytes) {
        return Result::failure(
            tr("%1 is larger than %2 MiB").arg(file).arg(kMaxFileBytes / (1024 * 1024)));
    }
    const QByteArray xml = in.read(kMaxFileBytes + 1);
    if (xml.size() > kMaxFileBytes) {
        return Result::failure(
            tr("%1 is larger than %2 MiB").arg(file).arg(kMaxFileBytes / (1024 * 1024)));
    }
    // Entities are never expanded: a document type declaration (where they would be declared) is refused.
    QXmlStreamReader prolog(xml);
    while (!prolog.atEnd() && !prolog.isStartElement()) {
        prolog.readNext();
        if (prolog.isDTD()) {
            return Result::failure(tr("%1 declares a document type; data packets have none").arg(file));
        }
    }
    return DataPacket::fromXml(xml, out);
}

QList<DataExchange::Kind> DataExchange::kindsOf(const DataPacket& packet) {
    QList<Kind> kinds;
    const std::pair<const char*, Kind> markers[] = {{"TunnelName", Kind::Tunnels},
                                                    {"MENUNAME", Kind::Favorites},
                                                    {"HOST", Kind::Sftp},
                                                    {"FOCUSEDVIEW", Kind::Bookmarks}};
    for (const auto& [field, kind] : markers) {
        if (packet.fieldIndex(QLatin1String(field)) >= 0) {
            kinds << kind;
        }
    }
    return kinds;
}

QString DataExchange::companionLoginsFile(const QString& tunnelsFile) {
    const QFileInfo info(tunnelsFile);
    static const int prefix = int(QStringLiteral("tarnwick_").size());
    return info.dir().filePath(QStringLiteral("TLogins_") + info.fileName().mid(prefix));
}

Result DataExchange::check(SqlDatabase& db, Kind kind, const DataPacket& packet) {
    return checkLayout(db, kind, packet);
}

Result DataExchange::importTunnels(SqlDatabase& db, const DataPacket& tunnels, const DataPacket* logins) {
    Result r = check(db, Kind::Tunnels, tunnels);
    if (r && logins) {
        r = check(db, Kind::Logins, *logins);
    }
    if (!r) {
        return r;
    }
    // The logins of each old tunnel ID, in packet order.
    QHash<qlonglong, QList<qsizetype>> loginsOf;
    if (logins) {
        const int tunnelId = logins->fieldIndex(QStringLiteral("TUNNELID"));
        for (qsizetype i = 0; i < logins->rowCount(); ++i) {
            loginsOf[logins->rows()[i][tunnelId].toLongLong()].append(i);
        }
    }
    SqlTransaction tx(db);
    if (!tx.begun()) {
        return tx.begun();
    }
    for (const QString& sql : {StoreSql::delall_tarnwick, StoreSql::DelAllLogins}) {
        r = db.exec(sql);
        if (!r) {
            return r;
        }
    }
    {
        SqlStatement insTunnel(db, StoreSql::Ins_tarnwick);
        SqlStatement newId(db, StoreSql::QSelID);
        SqlStatement insLogin(db, StoreSql::INSTLogins);
        const Layout& tunnelLayout = layoutOf(Kind::Tunnels);
        const Layout& loginLayout = layoutOf(Kind::Logins);
        const int oldIdField = tunnels.fieldIndex(QStringLiteral("OLDID"));
        for (qsizetype row = 0; row < tunnels.rowCount(); ++row) {
            const QVariantList& values = tunnels.rows()[row];
            r = bindRow(insTunnel, tunnelLayout, tunnels, values);
            if (r) {
                r = insTunnel.exec();
            }
            if (!r) {
                return Result::failure(tr("Tunnel %1 (row %2): %3")
                                           .arg(values[tunnels.fieldIndex(QStringLiteral("TunnelName"))].toString())
                                           .arg(row + 1)
                                           .arg(r.error()));
            }
            newId.reset();
            if (!newId.next()) {
                return newId.status().ok() ? Result::failure(tr("No new tunnel ID")) : newId.status();
            }
            const qlonglong id = newId.value(0).toLongLong();
            const auto it = loginsOf.constFind(values[oldIdField].toLongLong());
            if (it == loginsOf.constEnd()) {
                continue;
            }
            for (qsizetype index : *it) {
                r = bindRow(insLogin, loginLayout, *logins, logins->rows()[index]);
                if (r) {
                    r = insLogin.bind(QStringLiteral("TUNNELID"), id);
                }
                if (r) {
                    r = insLogin.exec();
                }
                if (!r) {
                    return r;
                }
            }
        }
    }
    return tx.commit();
}

Result DataExchange::importRows(SqlDatabase& db, Kind kind, const DataPacket& packet) {
    if (kind == Kind::Tunnels) {
        return importTunnels(db, packet, nullptr);
    }
    if (kind == Kind::Logins) {
        return Result::failure(tr("Logins are imported with their tunnels"));
    }
    Result r = check(db, kind, packet);
    if (!r) {
        return r;
    }
    const Layout& layout = layoutOf(kind);
    SqlTransaction tx(db);
    if (!tx.begun()) {
        return tx.begun();
    }
    r = db.exec(QStringLiteral("delete from ") + layout.table);
    if (!r) {
        return r;
    }
    {
        SqlStatement ins(db, insertFor(kind));
        for (qsizetype row = 0; row < packet.rowCount(); ++row) {
            r = bindRow(ins, layout, packet, packet.rows()[row]);
            if (r) {
                r = ins.exec();
            }
            if (!r) {
                return Result::failure(tr("Row %1 of the %2 packet: %3").arg(row + 1).arg(tr(layout.what), r.error()));
            }
        }
    }
    return tx.commit();
}
