#include "SqlStatement.h"

#include <QCoreApplication>

#include "SqlCipher.h"
#include "SqlDatabase.h"

int SqlRows::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QVariant SqlRows::value(int row, const QString& column) const {
    const int c = columnIndex(column);
    if (row < 0 || row >= rows.size() || c < 0) {
        return QVariant();
    }
    return rows[row].value(c);
}

SqlStatement::SqlStatement(SqlDatabase& db, const QString& sql) : m_db(db), m_sql(sql) {}

SqlStatement::~SqlStatement() {
    finalize();
}

void SqlStatement::setSql(const QString& sql) {
    finalize();
    m_sql = sql;
}

void SqlStatement::finalize() {
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_columnIndex.clear();
    m_done = false;
    m_status = Result::success();
}

Result SqlStatement::prepare() {
    return ensurePrepared();
}

Result SqlStatement::ensurePrepared() {
    if (m_stmt) {
        return Result::success();
    }
    if (!m_db.handle()) {
        return Result::failure(QCoreApplication::translate("SqlStatement", "Database is not open"));
    }
    const QByteArray sql = m_sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db.handle(), sql.constData(), int(sql.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        m_stmt = nullptr;
        return Result::failure(m_db.describe(rc));
    }
    if (!m_stmt) {
        return Result::failure(QCoreApplication::translate("SqlStatement", "Empty SQL statement"));
    }
    m_done = false;
    return Result::success();
}

Result SqlStatement::bind(const QString& name, const QVariant& value) {
    Result prepared = ensurePrepared();
    if (!prepared) {
        return prepared;
    }
    reset();  // binding is only allowed between runs
    const QString parameter = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    int index = sqlite3_bind_parameter_index(m_stmt, parameter.toUtf8().constData());
    if (index == 0) {
        // SQL names are not case-sensitive; parameter names follow suit.
        const int count = sqlite3_bind_parameter_count(m_stmt);
        for (int i = 1; i <= count && index == 0; ++i) {
            const char* n = sqlite3_bind_parameter_name(m_stmt, i);
            if (n && parameter.compare(QString::fromUtf8(n), Qt::CaseInsensitive) == 0) {
                index = i;
            }
        }
    }
    if (index == 0) {
        return Result::failure(
            QCoreApplication::translate("SqlStatement", "No parameter %1 in statement").arg(parameter));
    }
    int rc = SQLITE_OK;
    // A null QString (as opposed to an empty one) is NULL too.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull())) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = value.toString();
                rc = sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * sizeof(QChar)),
                                         SQLITE_TRANSIENT);
                break;
            }
        }
    }
    if (rc != SQLITE_OK) {
        return Result::failure(m_db.describe(rc));
    }
    return Result::success();
}

void SqlStatement::clearBindings() {
    if (m_stmt) {
        sqlite3_clear_bindings(m_stmt);
    }
}

void SqlStatement::reset() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
    }
    m_done = false;
    m_status = Result::success();
}

bool SqlStatement::next() {
    if (m_done) {
        return false;
    }
    m_status = ensurePrepared();
    if (!m_status) {
        m_done = true;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    m_done = true;
    if (rc != SQLITE_DONE) {
        m_status = Result::failure(m_db.describe(rc));
        sqlite3_reset(m_stmt);
    }
    return false;
}

Result SqlStatement::exec() {
    if (m_done) {
        reset();
    }
    while (next()) {
    }
    Result result = m_status;
    reset();
    return result;
}

Result SqlStatement::fetchAll(SqlRows& out) {
    out.columns = columnNames();
    out.rows.clear();
    Result prepared = ensurePrepared();
    if (!prepared) {
        return prepared;
    }
    out.columns = columnNames();
    const int count = int(out.columns.size());
    while (next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            row.append(value(i));
        }
        out.rows.append(std::move(row));
    }
    return m_status;
}

QVariant SqlStatement::value(int column) const {
    if (!m_stmt || column < 0 || column >= sqlite3_column_count(m_stmt)) {
        return QVariant();
    }
    switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, column));
        case SQLITE_TEXT: {
            const void* text = sqlite3_column_text16(m_stmt, column);
            const int bytes = sqlite3_column_bytes16(m_stmt, column);
            return QVariant(QString(static_cast<const QChar*>(text), bytes / int(sizeof(QChar))));
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_column_blob(m_stmt, column);
            const int bytes = sqlite3_column_bytes(m_stmt, column);
            return QVariant(QByteArray(static_cast<const char*>(blob), bytes));
        }
        default:
            return QVariant();
    }
}

int SqlStatement::columnIndex(const QString& name) const {
    if (!m_stmt) {
        return -1;
    }
    if (m_columnIndex.isEmpty()) {
        const int count = sqlite3_column_count(m_stmt);
        for (int i = 0; i < count; ++i) {
            m_columnIndex.insert(QString::fromUtf8(sqlite3_column_name(m_stmt, i)).toLower(), i);
        }
    }
    return m_columnIndex.value(name.toLower(), -1);
}

QVariant SqlStatement::value(const QString& column) const {
    return value(columnIndex(column));
}

QStringList SqlStatement::columnNames() const {
    QStringList names;
    if (m_stmt) {
        const int count = sqlite3_column_count(m_stmt);
        for (int i = 0; i < count; ++i) {
            names << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        }
    }
    return names;
}
