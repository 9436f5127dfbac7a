#include "Schema.h"

#include <QCoreApplication>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "SqlDatabase.h"
#include "SqlStatement.h"

namespace {

QString textColumn(const QString& name, int width, bool notNull, const QString& collate = QString()) {
    QString sql = QStringLiteral("%1 VARCHAR(%2)").arg(name).arg(width);
    if (notNull) {
        sql += QStringLiteral(" NOT NULL");
    }
    if (!collate.isEmpty()) {
        sql += QStringLiteral(" COLLATE ") + collate;
    }
    return sql + QStringLiteral(" CHECK(length(%1) <= %2)").arg(name).arg(width);
}

QString fixedColumn(const QString& name, int width, bool notNull) {
    return QStringLiteral("%1 CHAR(%2)%3 CHECK(length(%1) <= %2)")
        .arg(name)
        .arg(width)
        .arg(notNull ? QStringLiteral(" NOT NULL") : QString());
}

QString portColumn(const QString& name, bool notNull, const QString& defaultValue = QString()) {
    QString sql = name + QStringLiteral(" INTEGER");
    if (notNull) {
        sql += QStringLiteral(" NOT NULL");
    }
    if (!defaultValue.isEmpty()) {
        sql += QStringLiteral(" DEFAULT ") + defaultValue;
    }
    return sql + QStringLiteral(" CHECK(typeof(%1) = 'integer' AND %1 BETWEEN 1 AND 65535)").arg(name);
}

QString smallIntColumn(const QString& name, const QString& defaultValue) {
    return QStringLiteral("%1 SMALLINT NOT NULL%2 CHECK(typeof(%1) = 'integer' AND %1 BETWEEN -32768 AND 32767)")
        .arg(name, defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + defaultValue);
}

QString tarnwickTable(const QString& name) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n").arg(name) +
           QStringLiteral("ID INTEGER NOT NULL CONSTRAINT Ind_ID PRIMARY KEY AUTOINCREMENT,\n") +
           textColumn(QStringLiteral("TunnelName"), 254, true, QStringLiteral("UNOCASE")) + QStringLiteral(",\n") +
           portColumn(QStringLiteral("LocalPort"), true) + QStringLiteral(",\n") +
           textColumn(QStringLiteral("SSHHost"), 1024, true) + QStringLiteral(",\n") +
           portColumn(QStringLiteral("SSHPort"), true) + QStringLiteral(",\n") +
           textColumn(QStringLiteral("SSHUser"), 254, false) + QStringLiteral(",\n") +
           textColumn(QStringLiteral("SSHPassword"), 254, false) + QStringLiteral(",\n") +
           textColumn(QStringLiteral("RemoteHost"), 1024, true) + QStringLiteral(",\n") +
           portColumn(QStringLiteral("RemotePort"), true) + QStringLiteral(",\n") +
           QStringLiteral("Enable INTEGER DEFAULT 1 CHECK(Enable IN (0, 1)),\n") +
           textColumn(QStringLiteral("Remark"), 1024, false) + QStringLiteral(",\n") +
           textColumn(QStringLiteral("RemoteMAC"), 17, false) + QStringLiteral(")");
}

const QString kTunnelColumns = QStringLiteral(
    "ID, TunnelName, LocalPort, SSHHost, SSHPort, SSHUser, SSHPassword, RemoteHost, RemotePort, Enable, Remark, "
    "RemoteMAC");

const QString kTunnelNameIndex =
    QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS Ind_TunnelName ON tarnwick (TunnelName COLLATE UNOCASE)");

// The width declared for a text column ("VARCHAR(254)" -> 254), or -1.
int declaredWidth(const QString& type) {
    static const QRegularExpression re(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

const SqlDatabase::Column* findColumn(const QList<SqlDatabase::Column>& columns, const QString& name) {
    for (const SqlDatabase::Column& c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &c;
        }
    }
    return nullptr;
}

Result run(SqlDatabase& db, const QString& sql) {
    Result r = db.exec(sql);
    if (!r) {
        return Result::failure(r.error());
    }
    return r;
}

// Older files kept remarks of at most 254 characters. The engine cannot widen a column, so the table is
// rebuilt in one transaction: a new table of the current shape, every row copied with its ID, the old one
// dropped, the new one renamed.
Result widenTunnelRemark(SqlDatabase& db) {
    SqlTransaction tx(db);
    if (!tx.begun()) {
        return tx.begun();
    }
    for (const QString& sql : {
             QStringLiteral("DROP TABLE IF EXISTS tarnwick_upgrade"),
             tarnwickTable(QStringLiteral("tarnwick_upgrade")),
             QStringLiteral("INSERT INTO tarnwick_upgrade (%1) SELECT %1 FROM tarnwick").arg(kTunnelColumns),
             QStringLiteral("DROP TABLE tarnwick"),
             QStringLiteral("ALTER TABLE tarnwick_upgrade RENAME TO tarnwick"),
             kTunnelNameIndex,
         }) {
        Result r = run(db, sql);
        if (!r) {
            return r;
        }
    }
    return tx.commit();
}

Result upgradeTunnelTable(SqlDatabase& db) {
    QList<SqlDatabase::Column> columns = db.columns(QStringLiteral("tarnwick"));
    if (!findColumn(columns, QStringLiteral("RemoteMAC"))) {
        Result r = run(db, QStringLiteral("ALTER TABLE tarnwick ADD COLUMN ") +
                               textColumn(QStringLiteral("RemoteMAC"), 17, false));
        if (!r) {
            return r;
        }
    }
    const SqlDatabase::Column* remark = findColumn(columns, QStringLiteral("Remark"));
    if (remark && declaredWidth(remark->declaredType) == 254) {
        return widenTunnelRemark(db);
    }
    return Result::success();
}

Result upgradeSftpTable(SqlDatabase& db) {
    if (!findColumn(db.columns(QStringLiteral("sftp")), QStringLiteral("Remark"))) {
        return run(db,
                   QStringLiteral("ALTER TABLE sftp ADD COLUMN ") + textColumn(QStringLiteral("Remark"), 1024, false));
    }
    return Result::success();
}

const QStringList kIndexNames = {QStringLiteral("Ind_TunnelName"), QStringLiteral("IND_TLOGIN"),
                                 QStringLiteral("PRKEY1"), QStringLiteral("Ind_BOOKMARKS")};

}  // namespace

const QStringList& Schema::tableNames() {
    static const QStringList names = {QStringLiteral("tarnwick"),  QStringLiteral("TLogins"),
                                      QStringLiteral("favorites"), QStringLiteral("servconfig"),
                                      QStringLiteral("sftp"),      QStringLiteral("bookmarks")};
    return names;
}

Result Schema::createMainTables(SqlDatabase& db) {
    Result r = run(db, tarnwickTable(QStringLiteral("tarnwick")));
    if (r) {
        r = run(db, kTunnelNameIndex);
    }
    if (r) {
        r = upgradeTunnelTable(db);
    }
    if (r) {
        r = run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS favorites (\n"
                                   "IDSORT INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,\n") +
                        smallIntColumn(QStringLiteral("MENULANGUAGE"), QString()) + QStringLiteral(",\n") +
                        textColumn(QStringLiteral("MENUNAME"), 1024, true) + QStringLiteral(",\n") +
                        textColumn(QStringLiteral("MENUCAPTION"), 1024, true) + QStringLiteral(")"));
    }
    if (r) {
        r = run(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS PRKEY1 ON favorites (MENULANGUAGE, MENUNAME)"));
    }
    if (r) {
        r = run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS servconfig (\n") +
                        fixedColumn(QStringLiteral("HOST"), 1024, false) + QStringLiteral(",\n") +
                        QStringLiteral("PORT INTEGER DEFAULT 22 CHECK(PORT IS NULL OR (typeof(PORT) = 'integer' "
                                       "AND PORT BETWEEN 1 AND 65535)),\n") +
                        fixedColumn(QStringLiteral("USER"), 254, false) + QStringLiteral(",\n") +
                        fixedColumn(QStringLiteral("PASS"), 254, false) + QStringLiteral(",\n") +
                        fixedColumn(QStringLiteral("PINCODE"), 4, false) + QStringLiteral(")"));
    }
    return r;
}

Result Schema::createCommonTables(SqlDatabase& db) {
    Result r = run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS sftp (\n") +
                           fixedColumn(QStringLiteral("HOST"), 1024, true) + QStringLiteral(",\n") +
                           portColumn(QStringLiteral("PORT"), true, QStringLiteral("22")) + QStringLiteral(",\n") +
                           fixedColumn(QStringLiteral("USERNAME"), 254, true) + QStringLiteral(",\n") +
                           fixedColumn(QStringLiteral("PASS"), 254, false) + QStringLiteral(",\n") +
                           textColumn(QStringLiteral("Remark"), 1024, false) + QStringLiteral(",\n") +
                           QStringLiteral("CONSTRAINT INDHOST PRIMARY KEY (HOST, PORT, USERNAME))"));
    if (r) {
        r = upgradeSftpTable(db);
    }
    if (r) {
        r = run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS bookmarks (\n"
                                   "ID INTEGER NOT NULL CONSTRAINT Ind_IDID PRIMARY KEY AUTOINCREMENT,\n") +
                        smallIntColumn(QStringLiteral("FOCUSEDVIEW"), QStringLiteral("1")) + QStringLiteral(",\n") +
                        smallIntColumn(QStringLiteral("TYPEBOOK"), QStringLiteral("1")) + QStringLiteral(",\n") +
                        textColumn(QStringLiteral("BOOK"), 255, true) + QStringLiteral(",\n") +
                        textColumn(QStringLiteral("PATH"), 4096, true) + QStringLiteral(")"));
    }
    if (r) {
        r = run(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS Ind_BOOKMARKS ON bookmarks "
                                   "(TYPEBOOK, BOOK, PATH COLLATE UNOCASE)"));
    }
    if (r) {
        r = run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS TLogins (\n"
                                   "ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,\n"
                                   "TUNNELID INTEGER NOT NULL CHECK(typeof(TUNNELID) = 'integer'),\n") +
                        textColumn(QStringLiteral("TUser"), 254, false) + QStringLiteral(",\n") +
                        textColumn(QStringLiteral("TPassword"), 254, false) + QStringLiteral(",\n") +
                        textColumn(QStringLiteral("Remark"), 1024, false) + QStringLiteral(")"));
    }
    if (r) {
        // Keyed on (ID, TUNNELID); ordered by tunnel first so that a tunnel's logins are found by the index.
        r = run(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS IND_TLOGIN ON TLogins (TUNNELID, ID)"));
    }
    return r;
}

Result Schema::checkIsOurs(SqlDatabase& db) {
    SqlStatement q(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    bool hasTunnels = false;
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        const QString table = q.value(2).toString();
        const QString sql = q.value(3).toString();
        if (type == QLatin1String("table")) {
            if (sql.contains(QLatin1String("VIRTUAL"), Qt::CaseInsensitive) &&
                sql.trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive)) {
                return Result::failure(
                    QCoreApplication::translate("Schema", "Not a Tarnwick database: virtual table %1").arg(name));
            }
            if (!tableNames().contains(name, Qt::CaseInsensitive) &&
                name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) != 0) {
                return Result::failure(
                    QCoreApplication::translate("Schema", "Not a Tarnwick database: unknown table %1").arg(name));
            }
            hasTunnels = hasTunnels || name.compare(QLatin1String("tarnwick"), Qt::CaseInsensitive) == 0;
        } else if (type == QLatin1String("index")) {
            const bool ownTable = tableNames().contains(table, Qt::CaseInsensitive);
            const bool knownName = kIndexNames.contains(name, Qt::CaseInsensitive) ||
                                   name.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive);
            if (!ownTable || !knownName) {
                return Result::failure(
                    QCoreApplication::translate("Schema", "Not a Tarnwick database: unknown index %1").arg(name));
            }
        } else {
            return Result::failure(
                QCoreApplication::translate("Schema", "Not a Tarnwick database: %1 %2").arg(type, name));
        }
    }
    if (!q.status()) {
        return Result::failure(q.status().error());
    }
    if (!hasTunnels) {
        return Result::failure(QCoreApplication::translate("Schema", "Not a Tarnwick database: no tunnel table"));
    }
    SqlStatement check(db, QStringLiteral("PRAGMA quick_check"));
    if (!check.next()) {
        return Result::failure(check.status().ok() ? QCoreApplication::translate("Schema", "Integrity check failed")
                                                   : check.status().error());
    }
    const QString verdict = check.value(0).toString();
    if (verdict != QLatin1String("ok")) {
        return Result::failure(QCoreApplication::translate("Schema", "Damaged database: %1").arg(verdict));
    }
    return Result::success();
}

Result Schema::checkFileIsOurs(const QString& fileName, const QString& password) {
    SqlDatabase db;
    Result r = db.open(fileName, password, SqlDatabase::OpenMode::ReadOnly);
    if (!r) {
        return r;
    }
    return checkIsOurs(db);
}

namespace {

// The text of a CREATE statement with the differences that do not change a shape taken out: blanks, quotes
// around names, "IF NOT EXISTS", letter case.
QString normalisedSql(QString sql) {
    sql = sql.toLower();
    sql.remove(QRegularExpression(QStringLiteral("[\\s\"`\\[\\]]")));
    sql.replace(QLatin1String("ifnotexists"), QString());
    return sql;
}

// type + name -> normalised CREATE statement, for every object but the engine's own.
Result shapeOf(SqlDatabase& db, QMap<QString, QString>& out) {
    SqlStatement q(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master"));
    while (q.next()) {
        const QString name = q.value(1).toString().toLower();
        if (name == QLatin1String("sqlite_sequence")) {
            continue;
        }
        out.insert(q.value(0).toString() + QLatin1Char(' ') + name, normalisedSql(q.value(2).toString()));
    }
    return q.status();
}

}  // namespace

Result Schema::checkShape(SqlDatabase& db) {
    static QMutex mutex;
    static QMap<QString, QString> reference;
    {
        QMutexLocker lock(&mutex);
        if (reference.isEmpty()) {
            QTemporaryDir dir;
            SqlDatabase ref;
            Result r = dir.isValid()
                           ? ref.openPlain(dir.filePath(QStringLiteral("shape.db3")))
                           : Result::failure(QCoreApplication::translate("Schema", "Cannot create a temporary folder"));
            if (r) {
                r = createMainTables(ref);
            }
            if (r) {
                r = createCommonTables(ref);
            }
            if (r) {
                r = shapeOf(ref, reference);
            }
            if (!r) {
                reference.clear();
                return r;
            }
        }
    }
    QMap<QString, QString> shape;
    Result r = shapeOf(db, shape);
    if (!r) {
        return r;
    }
    for (auto it = reference.constBegin(); it != reference.constEnd(); ++it) {
        const auto found = shape.constFind(it.key());
        if (found == shape.constEnd()) {
            return Result::failure(
                QCoreApplication::translate("Schema", "Not a Tarnwick database: no %1").arg(it.key()));
        }
        if (*found != it.value()) {
            return Result::failure(
                QCoreApplication::translate("Schema", "Not a Tarnwick database: %1 has another shape").arg(it.key()));
        }
    }
    for (auto it = shape.constBegin(); it != shape.constEnd(); ++it) {
        if (!reference.contains(it.key())) {
            return Result::failure(
                QCoreApplication::translate("Schema", "Not a Tarnwick database: unknown %1").arg(it.key()));
        }
    }
    return Result::success();
}
