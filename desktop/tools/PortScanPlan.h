#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the port scanner's criteria panel asks for.
struct PortScanCriteria {
    QString host;  // a host name, an IPv4 address, or a range "A.B.C.D-E"
    int portFrom = 1;
    int portTo = 1;
    bool knownPorts = false;  // "Known ports": the ports of the known-ports list, in list order
    bool portList = false;    // "Port List": the ports of `portListText`, in the order typed
    QString portListText;
};

// The checked criteria of one scan: the hosts, the ports in scan order and the header lines; or the
// field that is wrong, with the error text to show.
struct PortScanPlan {
    enum class Field { None, Host, PortFrom, PortTo, PortList };

    Field invalid = Field::None;
    QString error;

    // A range "A.B.C.D-E" (E at most 255) scans A.B.C.D to A.B.C.E; anything else is one host as typed.
    bool range = false;
    QString base;  // "A.B.C." of a range
    int first = 0;
    int last = -1;
    QString host;  // the host text as typed
    QList<quint16> ports;
    QStringList header;  // the lines written before the first host, the empty line included

    bool ok() const { return invalid == Field::None; }
    // The hosts in scan order (a range from a higher to a lower address has none).
    QStringList hosts() const;

    static PortScanPlan make(const PortScanCriteria& criteria);

    static QString hostError() { return QStringLiteral("Enter valid Host!"); }
    static QString portFromError() { return QStringLiteral("Enter valid From Port (1 to 65535)!"); }
    static QString portToError() { return QStringLiteral("Enter valid To Port (1 to 65535)!"); }
    static QString portListError() {
        return QStringLiteral("Enter valid port list: ports from 1 to 65535 separated with comma!");
    }
};
