#include "SqlDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "KeyDerivations.h"
#include "PrivateFiles.h"
#include "SqlCipher.h"
#include "SqlStatement.h"

namespace {

int compareNoCase(void*, int lenA, const void* a, int lenB, const void* b) {
    const QString sa = QString::fromRawData(static_cast<const QChar*>(a), lenA / int(sizeof(QChar)));
    const QString sb = QString::fromRawData(static_cast<const QChar*>(b), lenB / int(sizeof(QChar)));
    return QString::compare(sa, sb, Qt::CaseInsensitive);
}

}  // namespace

SqlDatabase::~SqlDatabase() {
    close();
}

QString SqlDatabase::describe(int code) const {
    QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    if (text.isEmpty() || text == QLatin1String("not an error")) {
        text = QString::fromUtf8(sqlite3_errstr(code));
    }
    return text;
}

QString SqlDatabase::engineError() const {
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

Result SqlDatabase::open(const QString& fileName, const QString& password, OpenMode mode) {
    const QByteArray key = password.toUtf8();
    return openFile(fileName, &key, mode);
}

Result SqlDatabase::openPlain(const QString& fileName, OpenMode mode) {
    return openFile(fileName, nullptr, mode);
}

Result SqlDatabase::openFile(const QString& fileName, const QByteArray* key, OpenMode mode) {
    close();
    m_keyRefused = false;
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == OpenMode::ReadWriteCreate) {
        flags |= SQLITE_OPEN_CREATE;
    } else if (mode == OpenMode::ReadOnly) {
        flags = SQLITE_OPEN_READONLY;
    }
    const QByteArray path = QFileInfo(fileName).absoluteFilePath().toUtf8();
    if (mode == OpenMode::ReadWriteCreate && !QFileInfo::exists(fileName)) {
        // Created empty and private first; SQLite gives its journal the same permissions.
        Result created = PrivateFiles::createEmpty(fileName);
        if (!created) {
            return Result::failure(QCoreApplication::translate("SqlDatabase", "Cannot open database %1: %2")
                                       .arg(fileName, created.error()));
        }
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return Result::failure(
            QCoreApplication::translate("SqlDatabase", "Cannot open database %1: %2").arg(fileName, text));
    }
    // A plain file gets no key at all (SQLCipher refuses an empty one).
    if (key) {
        KeyDerivations::add();
    }
    rc = key ? sqlite3_key(db, key->constData(), int(key->size())) : SQLITE_OK;
    if (rc == SQLITE_OK) {
        rc = sqlite3_create_collation_v2(db, "UNOCASE", SQLITE_UTF16_ALIGNED, nullptr, compareNoCase, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        // Reading the schema proves the password: with a wrong one (or a file that is no database)
        // this fails and nothing is written.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        QString text = QString::fromUtf8(sqlite3_errmsg(db));
        if (rc == SQLITE_NOTADB) {
            m_keyRefused = key != nullptr;
            text = QCoreApplication::translate("SqlDatabase", "%1 (wrong database password, or not a database file)")
                       .arg(text);
        }
        sqlite3_close(db);
        return Result::failure(
            QCoreApplication::translate("SqlDatabase", "Cannot open database %1: %2").arg(fileName, text));
    }
    m_db = db;
    m_fileName = fileName;
    return Result::success();
}

void SqlDatabase::close() {
    if (m_db) {
        // Statements still prepared on this connection are finalised by their owners; close_v2 defers
        // the close until they are.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

Result SqlDatabase::exec(const QString& sql) {
    if (!m_db) {
        return Result::failure(QCoreApplication::translate("SqlDatabase", "Database is not open"));
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : describe(rc);
        sqlite3_free(message);
        return Result::failure(text);
    }
    return Result::success();
}

Result SqlDatabase::begin() {
    return exec(QStringLiteral("BEGIN IMMEDIATE"));
}
Result SqlDatabase::commit() {
    return exec(QStringLiteral("COMMIT"));
}
Result SqlDatabase::rollback() {
    return exec(QStringLiteral("ROLLBACK"));
}

qint64 SqlDatabase::lastInsertId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}
int SqlDatabase::changes() const {
    return m_db ? sqlite3_changes(m_db) : 0;
}

QStringList SqlDatabase::tableNames() const {
    QStringList names;
    SqlStatement q(const_cast<SqlDatabase&>(*this),
                   QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (q.next()) {
        names << q.value(0).toString();
    }
    return names;
}

bool SqlDatabase::hasTable(const QString& table) const {
    return tableNames().contains(table, Qt::CaseInsensitive);
}

QList<SqlDatabase::Column> SqlDatabase::columns(const QString& table) const {
    QList<Column> result;
    // PRAGMA arguments cannot be bound; the name is quoted as an identifier.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    SqlStatement q(const_cast<SqlDatabase&>(*this), QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    while (q.next()) {
        result.append({q.value(QStringLiteral("name")).toString(), q.value(QStringLiteral("type")).toString(),
                       q.value(QStringLiteral("notnull")).toInt() != 0});
    }
    return result;
}

SqlTransaction::SqlTransaction(SqlDatabase& db) : m_db(db), m_begun(db.begin()) {
    m_active = m_begun.ok();
}

SqlTransaction::~SqlTransaction() {
    if (m_active) {
        (void)m_db.rollback();
    }
}

Result SqlTransaction::commit() {
    if (!m_active) {
        return m_begun.ok() ? Result::failure(QCoreApplication::translate("SqlDatabase", "Transaction already ended"))
                            : m_begun;
    }
    Result r = m_db.commit();
    if (r.ok()) {
        m_active = false;
    }
    return r;
}
