#pragma once

#include <QDateTime>
#include <QString>

// The three reference lists kept in the program folder: 1 the IPv4 address space, 2 the TLD whois
// servers, 3 the OUI registry.
class ReferenceLists {
public:
    static constexpr int kAddressSpace = 1;
    static constexpr int kTldServers = 2;
    static constexpr int kOui = 3;
    static constexpr int kMaxAgeDays = 30;

    // "ipv4-address-space.csv", "tld_serv_list", "oui.txt".
    static QString fileName(int whatDb);
    static QString path(const QString& folder, int whatDb);
    // Missing, or last written more than 30 days before now (fractions of a day count).
    static bool outOfDate(const QString& filePath, const QDateTime& now);
};
