#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Result.h"

struct sqlite3;

// One connection to an encrypted database file (SQLCipher). A connection is used by one thread at a
// time. Every connection registers the UNOCASE collation (case-insensitive for every alphabet) that the
// unique name indexes use.
class SqlDatabase {
public:
    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

    struct Column {
        QString name;
        QString declaredType;  // e.g. "VARCHAR(1024)"
        bool notNull = false;
    };

    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens the file with the password and checks that the password reads it. A missing file is created
    // only in ReadWriteCreate mode (on the first write). Fails, changing nothing on disk, when the
    // password is wrong or the file is not a database.
    Result open(const QString& fileName, const QString& password, OpenMode mode = OpenMode::ReadWriteCreate);
    // The same for a plain, unencrypted SQLite file (no key).
    Result openPlain(const QString& fileName, OpenMode mode = OpenMode::ReadWriteCreate);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // After a failed open: the key did not read the file. The engine cannot tell a wrong password from a
    // file that is no database at all.
    bool keyRefused() const { return m_keyRefused; }
    const QString& fileName() const { return m_fileName; }

    // Runs SQL without parameters (several statements allowed).
    Result exec(const QString& sql);

    Result begin();
    Result commit();
    Result rollback();

    qint64 lastInsertId() const;
    int changes() const;

    QStringList tableNames() const;
    bool hasTable(const QString& table) const;
    QList<Column> columns(const QString& table) const;

    // The engine's text of the last failure on this connection.
    QString engineError() const;
    sqlite3* handle() const { return m_db; }

    // The engine's text for a result code, with the connection's message when it has one.
    QString describe(int code) const;

private:
    Result openFile(const QString& fileName, const QByteArray* key, OpenMode mode);

    sqlite3* m_db = nullptr;
    QString m_fileName;
    bool m_keyRefused = false;
    friend class SqlStatement;
};

// Begins a transaction and rolls it back when it goes out of scope without commit().
class SqlTransaction {
public:
    explicit SqlTransaction(SqlDatabase& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    const Result& begun() const { return m_begun; }
    Result commit();

private:
    SqlDatabase& m_db;
    Result m_begun;
    bool m_active = false;
};
