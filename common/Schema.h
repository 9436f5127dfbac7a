#pragma once

#include <QString>
#include <QStringList>

#include "Result.h"

class SqlDatabase;

// The tables of a Tarnwick database file (the desktop's local store and the server's shared file have
// the same shape), how older files are brought up to date, and how a file from outside is recognised.
class Schema {
public:
    // Tunnels, their table upgrades, favourites and the server/PIN settings (the full create).
    static Result createMainTables(SqlDatabase& db);
    // SFTP logins (with their upgrade), bookmarks and extra logins: created on every open.
    static Result createCommonTables(SqlDatabase& db);

    // Succeeds when the open file holds nothing but our tables (a tunnel table among them) and their
    // indexes: no views, triggers or virtual tables, and passes the engine's quick integrity check.
    static Result checkIsOurs(SqlDatabase& db);
    // Succeeds when every table and index of the open file has exactly the shape this program creates
    // (columns, types, defaults, constraints, collations, index columns), and nothing else is there.
    // Files brought up to date by the upgrades above pass.
    static Result checkShape(SqlDatabase& db);
    // Opens a file with the password and runs checkIsOurs on it.
    static Result checkFileIsOurs(const QString& fileName, const QString& password);

    static const QStringList& tableNames();
};
