#pragma once

#include <QString>
#include <QStringList>

class SqlDatabase;

// Rows of every kind the exports carry, with the values that are easy to lose: NULL next to empty text,
// Cyrillic, a 1024-character remark, trailing blanks, gaps in the tunnel IDs, a login of no tunnel.
void seedExchangeData(SqlDatabase& db);

// The rows of a table as text lines ("<null>" for NULL) in a stable order; tunnels without their IDs,
// logins with their tunnel's name instead of its ID. trimmed: text values without trailing blanks, as an
// export carries them.
QStringList dumpTable(SqlDatabase& db, const QString& table, bool trimmed = false);
// Every table an import may touch.
QStringList dumpAll(SqlDatabase& db);
