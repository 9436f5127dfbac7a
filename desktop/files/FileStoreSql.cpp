#include "FileStoreSql.h"

#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "TDMData.h"

namespace {

Result bindAll(SqlStatement& q, const FileStoreSql::Values& values) {
    for (const auto& [name, value] : values) {
        if (Result r = q.bind(name, value); !r) {
            return r;
        }
    }
    return Result::success();
}

}  // namespace

Result FileStoreSql::database(TDMData& data, SqlDatabase*& out) {
    out = &data.ABSDatabase1();
    if (!out->isOpen()) {
        return data.ReopenDatabase();
    }
    return Result::success();
}

Result FileStoreSql::run(SqlDatabase& db, const QString& sql, const Values& values) {
    SqlStatement q(db, sql);
    Result r = bindAll(q, values);
    return r ? q.exec() : r;
}

Result FileStoreSql::select(SqlDatabase& db, const QString& sql, const Values& values,
                            const std::function<void(const SqlStatement&)>& onRow) {
    SqlStatement q(db, sql);
    if (Result r = bindAll(q, values); !r) {
        return r;
    }
    while (q.next()) {
        onRow(q);
    }
    return q.status();
}
