#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "Result.h"

class SqlDatabase;
struct sqlite3_stmt;

// All rows of a result, read by column name (names compare case-insensitively).
struct SqlRows {
    QStringList columns;
    QList<QVariantList> rows;

    int columnIndex(const QString& name) const;
    QVariant value(int row, const QString& column) const;
    qsizetype size() const { return rows.size(); }
};

// A prepared statement with named parameters (":ID"). Values are QVariants: a null QVariant or a null
// QString is SQL NULL (an empty QString is empty text);
// integers come back as qlonglong, text as QString, blobs as QByteArray.
class SqlStatement {
public:
    explicit SqlStatement(SqlDatabase& db, const QString& sql = QString());
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Replaces the SQL; bound values are forgotten.
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }

    Result prepare();
    // Binds a value to ":name" (the colon may be left out). Fails when the statement has no such parameter.
    Result bind(const QString& name, const QVariant& value);
    void clearBindings();

    // Runs the statement to its end (inserts, updates, deletes, DDL). Bindings are kept for the next run.
    Result exec();
    // Steps to the next row: true while there is one. After false, status() tells an error from the end.
    bool next();
    const Result& status() const { return m_status; }
    // Reads every remaining row.
    Result fetchAll(SqlRows& out);

    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    int columnIndex(const QString& name) const;
    QStringList columnNames() const;

    // Starts over (for re-running with other bindings); finalize() releases the compiled statement.
    void reset();
    void finalize();

    // The compiled statement after prepare() (nullptr before), for column metadata.
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    Result ensurePrepared();

    SqlDatabase& m_db;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    Result m_status = Result::success();
    bool m_done = false;
    mutable QHash<QString, int> m_columnIndex;
};
