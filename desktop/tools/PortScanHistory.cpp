#include "PortScanHistory.h"

#include <QFile>
#include <QFileInfo>

#include "SqlDatabase.h"
#include "SqlStatement.h"

const char* const PortScanHistory::kCreateTable =
    "CREATE TABLE IF NOT EXISTS portscanhistory (\n"
    "HOST CHAR(1024) NOT NULL,\n"
    "FROMPORT INTEGER NOT NULL DEFAULT 1,\n"
    "TOPORT INTEGER NOT NULL DEFAULT 1,\n"
    "KNOWPORT SMALLINT NOT NULL DEFAULT 0,\n"
    "ISPORTLIST SMALLINT NOT NULL DEFAULT 0,\n"
    "PORTLIST CHAR(300) NOT NULL)";
const char* const PortScanHistory::kCreateIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS IND_portscanhistory ON portscanhistory "
    "(HOST,FROMPORT,TOPORT,KNOWPORT,ISPORTLIST,PORTLIST)";
const char* const PortScanHistory::kDelete =
    " Delete from portscanhistory where HOST = :HOST and FROMPORT = :FROMPORT and TOPORT = :TOPORT and \n"
    " KNOWPORT = :KNOWPORT and ISPORTLIST = :ISPORTLIST and PORTLIST = :PORTLIST";
const char* const PortScanHistory::kInsert =
    "insert into portscanhistory (HOST,FROMPORT,TOPORT,KNOWPORT,ISPORTLIST,PORTLIST) values "
    "(:HOST,:FROMPORT,:TOPORT,:KNOWPORT,:ISPORTLIST,:PORTLIST)";
const char* const PortScanHistory::kSelect = "select * from portscanhistory order by host";

namespace {

const QStringList kColumns = {QStringLiteral("HOST"),     QStringLiteral("FROMPORT"),   QStringLiteral("TOPORT"),
                              QStringLiteral("KNOWPORT"), QStringLiteral("ISPORTLIST"), QStringLiteral("PORTLIST")};

// Only the history table and its index may be in the file (an empty file is a new history).
Result checkOurs(SqlDatabase& db, const QString& fileName) {
    const QString foreign =
        QStringLiteral("The file %1 is not the port scanner's history: it holds %2. It was left unchanged.");
    SqlStatement q(db, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master"));
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        const QString table = q.value(2).toString();
        const bool ours = table.compare(QLatin1String("portscanhistory"), Qt::CaseInsensitive) == 0 &&
                          ((type == QLatin1String("table") && name.compare(table, Qt::CaseInsensitive) == 0) ||
                           (type == QLatin1String("index") &&
                            name.compare(QLatin1String("IND_portscanhistory"), Qt::CaseInsensitive) == 0));
        if (!ours) {
            return Result::failure(foreign.arg(fileName, QStringLiteral("the %1 %2").arg(type, name)));
        }
    }
    if (!q.status()) {
        return q.status();
    }
    if (db.hasTable(QStringLiteral("portscanhistory"))) {
        QStringList names;
        for (const SqlDatabase::Column& c : db.columns(QStringLiteral("portscanhistory"))) {
            names << c.name.toUpper();
        }
        if (names != kColumns) {
            return Result::failure(
                foreign.arg(fileName, QStringLiteral("a table portscanhistory with the columns ") + names.join(u',')));
        }
    }
    return Result::success();
}

}  // namespace

PortScanHistory::PortScanHistory(const QString& dataFolder)
    : m_fileName(dataFolder + QStringLiteral("portscan.db3")) {}

Result PortScanHistory::ConnectDB(SqlDatabase& db) {
    if (!QFileInfo::exists(m_fileName)) {
        // Created empty and private first; SQLite writes its journal with the same permissions.
        QFile f(m_fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            return Result::failure(QStringLiteral("Cannot create %1: %2").arg(m_fileName, f.errorString()));
        }
    }
    Result r = db.openPlain(m_fileName, SqlDatabase::OpenMode::ReadWrite);
    if (!r) {
        return Result::failure(
            QStringLiteral("The file %1 is not an SQLite database (%2). It was left unchanged.").arg(m_fileName, r.error()));
    }
    r = checkOurs(db, m_fileName);
    if (!r) {
        db.close();
    }
    return r;
}

Result PortScanHistory::run(const char* sql, const PortScanHistoryRow* row) {
    SqlDatabase db;
    Result r = ConnectDB(db);
    if (!r) {
        return r;
    }
    SqlStatement q(db, QString::fromUtf8(sql));
    // An empty text is stored as empty text (the columns are NOT NULL), never as NULL.
    const auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    if (row) {
        const std::pair<const char*, QVariant> values[] = {
            {"HOST", text(row->HOST)},          {"FROMPORT", row->FROMPORT},           {"TOPORT", row->TOPORT},
            {"KNOWPORT", row->KNOWPORT ? 1 : 0}, {"ISPORTLIST", row->ISPORTLIST ? 1 : 0}, {"PORTLIST", text(row->PORTLIST)}};
        for (const auto& [name, value] : values) {
            r = q.bind(QLatin1String(name), value);
            if (!r) {
                return r;
            }
        }
    }
    // Outside a transaction each statement commits on its own.
    return q.exec();
}

Result PortScanHistory::CreateDatabase() {
    Result r = run(kCreateTable, nullptr);
    return r ? run(kCreateIndex, nullptr) : r;
}

Result PortScanHistory::InsertHistory(const PortScanHistoryRow& row) {
    Result r = run(kDelete, &row);
    return r ? run(kInsert, &row) : r;
}

Result PortScanHistory::deleteRow(const PortScanHistoryRow& row) {
    return run(kDelete, &row);
}

Result PortScanHistory::clear() {
    return run("delete from portscanhistory", nullptr);
}

Result PortScanHistory::rows(QList<PortScanHistoryRow>& out) {
    out.clear();
    SqlDatabase db;
    Result r = ConnectDB(db);
    if (!r) {
        return r;
    }
    SqlStatement q(db, QString::fromUtf8(kSelect));
    while (q.next()) {
        out.append({q.value(QStringLiteral("HOST")).toString(), q.value(QStringLiteral("FROMPORT")).toInt(),
                    q.value(QStringLiteral("TOPORT")).toInt(), q.value(QStringLiteral("KNOWPORT")).toInt() == 1,
                    q.value(QStringLiteral("ISPORTLIST")).toInt() == 1, q.value(QStringLiteral("PORTLIST")).toString()});
    }
    return q.status();
}
