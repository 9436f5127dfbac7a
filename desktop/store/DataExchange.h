#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "DataPacket.h"
#include "Result.h"

class SqlDatabase;

// Export of the local tables to XML data-packet files and their import. The files have the form the
// server link sends (DataPacket), so either side reads what the other writes. An import never merges: it
// checks the whole packet against the table it goes into, then replaces the kind's rows in one
// transaction, so a refused or failed import leaves the tables as they were.
class DataExchange {
    Q_DECLARE_TR_FUNCTIONS(DataExchange)

public:
    enum class Kind { Tunnels, Logins, Sftp, Bookmarks, Favorites };

    // Largest file an import reads.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    // The statement each export runs.
    static QString selectFor(Kind kind);
    static Result exportPacket(SqlDatabase& db, Kind kind, DataPacket& out);
    // Writes a packet as UTF-8 XML: to a temporary file beside the target, renamed into place (0600).
    static Result writeFile(const DataPacket& packet, const QString& file);
    // Both files of the tunnel export in folder: "tarnwick_" + stamp + ".XML" and "TLogins_" + stamp +
    // ".XML"; their paths go to *files.
    static Result exportTunnels(SqlDatabase& db, const QString& folder, const QString& stamp,
                                QStringList* files = nullptr);
    static Result exportKind(SqlDatabase& db, Kind kind, const QString& file);

    // Reads a packet file: at most kMaxFileBytes, no document type declaration (so no entities).
    static Result readFile(const QString& file, DataPacket& out);
    // The kinds a packet holds by its marker fields, tested in this order: TunnelName (tunnels), MENUNAME
    // (favourites), HOST (SFTP logins), FOCUSEDVIEW (bookmarks).
    static QList<Kind> kindsOf(const DataPacket& packet);
    // The logins file that goes with a tunnels file: in the same folder, "TLogins_" + the file's name
    // without as many leading characters as "tarnwick_" has.
    static QString companionLoginsFile(const QString& tunnelsFile);

    // Checks every field and value of a packet against the table of its kind: no unknown fields, the
    // fields the insert needs with the column's type, every value within the column's width and range,
    // required values present, no two rows with one key (tunnel name or local port, SFTP host + port +
    // user, bookmark, favourite).
    static Result check(SqlDatabase& db, Kind kind, const DataPacket& packet);

    // Replaces every tunnel and login: the tunnels get new IDs in packet order and each login follows its
    // tunnel from OLDID to the new ID (logins of no tunnel in the packet are left out). logins may be null.
    static Result importTunnels(SqlDatabase& db, const DataPacket& tunnels, const DataPacket* logins);
    // Replaces every row of the kind (favourites, SFTP logins or bookmarks), in packet order.
    static Result importRows(SqlDatabase& db, Kind kind, const DataPacket& packet);
};
