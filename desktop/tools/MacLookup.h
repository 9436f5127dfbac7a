#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The vendor lookup of a MAC address in the IEEE OUI registry text.
class MacLookup {
public:
    // The OUI of a MAC address: separators ":" and "-" removed, first six characters, upper case.
    static QString key(const QString& mac);
    // The report of the lines holding the key: for a hit the header, the line itself, the address heading
    // and the next three lines; a later line holding the key again restarts the block at that line.
    // "(hex)" and "(base 16)" are dropped and runs of four tabs become three.
    static QStringList lookup(QIODevice& registry, const QString& key);
};
