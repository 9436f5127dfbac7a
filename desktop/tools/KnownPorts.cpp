#include "KnownPorts.h"

#include <QHash>

namespace {

struct Row {
    int port;
    const char* description;  // without the leading space
    const char* comboItem;    // the combo's wording where it differs from "PORT - description"
};

// Rows 5900, 9981 and 9982 are the scanner's only; the quick check and the combo leave them out.
const Row kRows[] = {
    {1, "TCP Port Service Multiplexer (TCPMUX)", nullptr},
    {5, "Remote Job Entry (RJE)", nullptr},
    {7, "Echo Protocol", nullptr},
    {13, "Daytime", nullptr},
    {18, "Message Send Protocol (MSP)", nullptr},
    {20, "File Transfer Protocol-Data (FTP-DATA)", "20   - File Transfer Protoco l- Data (FTP-DATA)"},
    {21, "File Transfer Protocol-Control (FTP)", "21   - File Transfer Protoco l- Contro (FTP)"},
    {22, "SSH", nullptr},
    {23, "Telnet", nullptr},
    {25, "Simple Mail Transfer Protocol (SMTP)", nullptr},
    {29, "MSG ICP", nullptr},
    {37, "Time", nullptr},
    {39, "Resource Location Protocol", nullptr},
    {42, "Host Name Server (Nameserv)", nullptr},
    {43, "WhoIs", nullptr},
    {49, "Login Host Protocol (Login)", nullptr},
    {53, "Domain Name Server (DNS)", nullptr},
    {67, "Bootstrap Protocol Server", nullptr},
    {68, "Bootstrap Protocol Client", nullptr},
    {69, "Trivial File Transfer Protocol (TFTP)", nullptr},
    {70, "Gopher Services", nullptr},
    {79, "Finger", nullptr},
    {80, "Hypertext Text Transfer Protocol (HTTP)", nullptr},
    {88, "Kerberos", nullptr},
    {101, "NIC Host Name Server", nullptr},
    {102, "ISO-TSAP Class 0", "102  - ISO- TSAP Class 0"},
    {103, "X.400 Standard", nullptr},
    {107, "Remote Telnet Service", nullptr},
    {108, "SNA Gateway Access Server", nullptr},
    {109, "Post Office Protocol - Version 2 (POP2)", "109  - Post Office Protocol -  Version 2 (POP2)"},
    {110, "Post Office Protocol - Version 3 (POP3)", "110  - Post Office Protocol -  Version 3 (POP3)"},
    {111, "SUN Remote Procedure Call (rpcbind)", nullptr},
    {113, "Authentication Sevice", nullptr},
    {115, "Simple File Transfer Protocol (SFTP)", nullptr},
    {117, "UUCP Path Service", nullptr},
    {118, "SQL Services", nullptr},
    {119, "Network News Transfer Protocol (NNTP)", nullptr},
    {123, "Network Time Protocol", nullptr},
    {135, "DCE endpoint resolution", nullptr},
    {137, "NetBIOS Name Service", nullptr},
    {138, "NETBIOS Datagram Service", nullptr},
    {139, "Shared Network Folder", nullptr},
    {143, "Internet Message Access Protocol, Version 4 (IMAP)", nullptr},
    {150, "NetBIOS Session Service", nullptr},
    {156, "SQL Server", nullptr},
    {158, "PC Mail Server", nullptr},
    {161, "Simple Network Management Protocol (SNMP)", nullptr},
    {162, "SNMP Trap", nullptr},
    {170, "Network PostScript", nullptr},
    {179, "Border Gateway Protocol (BGP)", nullptr},
    {190, "Gateway Access Control Protocol (GACP)", nullptr},
    {194, "Internet Relay Chat (IRC)", nullptr},
    {197, "Directory Location Service (DLS)", nullptr},
    {213, "IPX over IP", nullptr},
    {389, "Lightweight Directory Access Protocol (LDAP)", nullptr},
    {396, "Novell Netware over IP", nullptr},
    {443, "Hypertext Transfer Protocol Secure (HTTPS)", nullptr},
    {444, "Simple Network Paging Protocol (SNPP)", nullptr},
    {445, "Microsoft CIFS", nullptr},
    {458, "Apple QuickTime", nullptr},
    {464, "Kerberos (v5)", nullptr},
    {500, "Internet Key Exchange (IPSec)", nullptr},
    {512, "Remote Process Execution", nullptr},
    {513, "Remote Login", nullptr},
    {514, "Automatic Authentication", nullptr},
    {515, "Printer Spooler", nullptr},
    {520, "Extended File Name Server", nullptr},
    {525, "Timeserver", nullptr},
    {526, "Newdate", nullptr},
    {530, "RPC", nullptr},
    {531, "IRC Chat", nullptr},
    {532, "Readnews", nullptr},
    {540, "Uucpd", nullptr},
    {543, "Kerberos login", nullptr},
    {544, "Kerberos remote shell", nullptr},
    {546, "DHCP Client", nullptr},
    {547, "DHCP Server", nullptr},
    {550, "New-who", "550  - New- who"},
    {556, "Rfs Server", nullptr},
    {563, "SNEWS", nullptr},
    {569, "MSN", nullptr},
    {631, "Internet Printing Protocol (IPP)", nullptr},
    {636, "LDAP over TLS/SSL", nullptr},
    {749, "Kerberos administration", nullptr},
    {1080, "Socks", nullptr},
    {1433, "Microsoft SQL Server", nullptr},
    {1434, "Microsoft SQL Monitor", nullptr},
    {2049, "Network File System ", nullptr},
    {3050, "Interbase/Firebird", nullptr},
    {3306, "MySQL database system", nullptr},
    {3389, "Microsoft Terminal Server", nullptr},
    {4000, "RemoteAnything", nullptr},
    {5000, "Universal Plug and Play (UPnP)", nullptr},
    {5001, "commplex-link", "5001 - commplex- link"},
    {5900, "VNC", nullptr},
    {8000, "http-alt", "8000 - http- alt"},
    {9100, "HP JetDirect", nullptr},
    {9200, "WAP connectionless session service", nullptr},
    {9981, "TVHeadend HTTP server (web interface)", nullptr},
    {9982, "TVHeadend HTSP server (Streaming protocol)", nullptr},
};

bool scannerOnly(int port) {
    return port == 5900 || port == 9981 || port == 9982;
}

}  // namespace

QString KnownPorts::GetPortDescription(int port, Table table) {
    static const QHash<int, QString> descriptions = [] {
        QHash<int, QString> h;
        for (const Row& r : kRows) {
            h.insert(r.port, QLatin1Char(' ') + QString::fromUtf8(r.description));
        }
        return h;
    }();
    if (table == Table::QuickCheck && scannerOnly(port)) {
        return QString();
    }
    return descriptions.value(port);
}

const QStringList& KnownPorts::comboItems() {
    static const QStringList items = [] {
        QStringList list{QString()};
        for (const Row& r : kRows) {
            if (scannerOnly(r.port)) {
                continue;
            }
            list << (r.comboItem ? QString::fromUtf8(r.comboItem)
                                 : QString::number(r.port).leftJustified(5) + QStringLiteral("- ") +
                                       QString::fromUtf8(r.description));
        }
        return list;
    }();
    return items;
}

int KnownPorts::portOfItem(const QString& item) {
    const qsizetype dash = item.indexOf(QLatin1Char('-'));
    if (dash <= 0) {
        return 0;
    }
    bool ok = false;
    const int port = item.left(dash).trimmed().toInt(&ok);
    return ok ? port : 0;
}

QList<int> KnownPorts::ports(Table table) {
    QList<int> list;
    for (const Row& r : kRows) {
        if (table == Table::Scanner || !scannerOnly(r.port)) {
            list << r.port;
        }
    }
    return list;
}
