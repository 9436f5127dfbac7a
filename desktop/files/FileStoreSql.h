#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

#include "Result.h"

class SqlDatabase;
class SqlStatement;
class TDMData;

// Runs the file manager's statements on the local store, opening the connection when it is closed.
class FileStoreSql {
public:
    using Values = QList<std::pair<QString, QVariant>>;

    static Result database(TDMData& data, SqlDatabase*& out);
    static Result run(SqlDatabase& db, const QString& sql, const Values& values);
    // Runs a query and hands every row to onRow.
    static Result select(SqlDatabase& db, const QString& sql, const Values& values,
                         const std::function<void(const SqlStatement&)>& onRow);
};
