#pragma once

#include <QString>
#include <optional>

#include "Result.h"

class SqlDatabase;

// The single row of the servconfig table: the master PIN and the tunnel database server's address and
// credentials.
struct ServconfRecord {
    QString HOST;
    std::optional<int> PORT;  // empty when the user left the port empty
    QString USER;
    QString PASS;
    QString PINCODE;
    bool exists = false;  // false when the table has no row

    // Reads the first row (an empty config when there is none).
    static ServconfRecord read(SqlDatabase& db, Result* status = nullptr);
    // Replaces whatever the table holds by this one row, in one transaction.
    Result replace(SqlDatabase& db) const;
};
