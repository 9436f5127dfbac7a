#pragma once

#include <QString>

#include "Result.h"

class DataPacket;
class SqlDatabase;

// Tunnels with their logins as two data packets: building them from a database, and the
// replace-and-remap merge that loads them into a database. Every tunnel gets a fresh ID in packet order
// and every login follows its tunnel from OLDID to the new ID; logins of no tunnel in the packet are
// dropped. The desktop program and the server run the same code.
class TunnelMerge {
public:
    // The tunnel packet: thirteen columns (ID again as OLDID), ordered by ID.
    static const QString& tunnelSelect();
    // The logins packet: every column of TLogins, ordered by ID.
    static const QString& loginsSelect();

    static Result readPackets(SqlDatabase& db, DataPacket& tunnels, DataPacket& logins);

    // Checks that the packets carry the columns the merge reads, with integer or text types as needed.
    static Result checkPackets(const DataPacket& tunnels, const DataPacket& logins);

    // Empties tarnwick and TLogins and loads the packets, in one transaction: on failure the tables are
    // left as they were.
    static Result merge(SqlDatabase& db, const DataPacket& tunnels, const DataPacket& logins);
};
