#pragma once

#include <QList>
#include <QString>

#include "Result.h"

class SqlDatabase;

// One row of the scan history: the criteria of a scan.
struct PortScanHistoryRow {
    QString HOST;
    int FROMPORT = 1;
    int TOPORT = 1;
    bool KNOWPORT = false;
    bool ISPORTLIST = false;
    QString PORTLIST;
    bool operator==(const PortScanHistoryRow&) const = default;
};

// The port scanner's history: the plain SQLite file "portscan.db3" in the data folder with the one table
// portscanhistory and its unique index. The file is opened for each use and closed again. A file of that
// name that is not an SQLite database, or that holds anything but that table and index, is refused and
// left as it is.
class PortScanHistory {
public:
    explicit PortScanHistory(const QString& dataFolder);

    QString fileName() const { return m_fileName; }

    // Creates the file (private to the user), the table and the index where missing.
    Result CreateDatabase();
    // Stores the criteria of a scan; a repeated set of criteria keeps one row.
    Result InsertHistory(const PortScanHistoryRow& row);
    // Every row, ordered by host.
    Result rows(QList<PortScanHistoryRow>& out);
    Result deleteRow(const PortScanHistoryRow& row);
    // "delete from portscanhistory".
    Result clear();

    static const char* const kCreateTable;
    static const char* const kCreateIndex;
    static const char* const kDelete;
    static const char* const kInsert;
    static const char* const kSelect;

private:
    // Opens the file (creating it when missing) and checks that it is the history file.
    Result ConnectDB(SqlDatabase& db);
    Result run(const char* sql, const PortScanHistoryRow* row);

    QString m_fileName;
};
