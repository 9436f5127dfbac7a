#include "PortScanPlan.h"

#include <QRegularExpression>

#include "KnownPorts.h"
#include "ValueChecks.h"

namespace {

PortScanPlan refused(PortScanPlan::Field field, const QString& error) {
    PortScanPlan plan;
    plan.invalid = field;
    plan.error = error;
    return plan;
}

// A decimal integer with an optional sign, nothing else.
bool readInteger(const QString& text, int& out) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!re.match(text).hasMatch() || text.contains(QLatin1Char('\n'))) {
        return false;
    }
    bool ok = false;
    out = text.toInt(&ok);
    return ok;
}

}  // namespace

QStringList PortScanPlan::hosts() const {
    if (!range) {
        return {host};
    }
    QStringList list;
    for (int i = first; i <= last; ++i) {
        list << base + QString::number(i);
    }
    return list;
}

PortScanPlan PortScanPlan::make(const PortScanCriteria& c) {
    if (!IsValidIPv4(c.host) && !IsValidHostName(c.host)) {
        return refused(Field::Host, hostError());
    }
    PortScanPlan plan;
    plan.host = c.host;

    // "A.B.C.D-E": the text before the first "-" an IPv4 address, the text after it an integer up to 255.
    const qsizetype dash = c.host.indexOf(QLatin1Char('-'));
    if (dash > 0) {
        const QString address = c.host.left(dash);
        int last = 0;
        if (IsValidIPv4(address) && readInteger(c.host.mid(dash + 1), last) && last <= 255) {
            plan.range = true;
            plan.base = address.left(address.lastIndexOf(QLatin1Char('.')) + 1);
            plan.first = address.mid(plan.base.size()).toInt();
            plan.last = last;
        }
    }

    if (!c.portList && !c.knownPorts) {
        if (!IsValidPort(QString::number(c.portFrom))) {
            return refused(Field::PortFrom, portFromError());
        }
        if (!IsValidPort(QString::number(c.portTo))) {
            return refused(Field::PortTo, portToError());
        }
    }
    if (c.portList) {
        // Blanks around a piece are allowed ("22, 80").
        const QStringList pieces = c.portListText.split(QLatin1Char(','));
        for (const QString& piece : pieces) {
            if (!IsValidPort(piece.trimmed())) {
                return refused(Field::PortList, portListError());
            }
            plan.ports << quint16(piece.trimmed().toInt());
        }
    } else if (c.knownPorts) {
        const QStringList& items = KnownPorts::comboItems();
        for (qsizetype i = 1; i < items.size(); ++i) {
            plan.ports << quint16(KnownPorts::portOfItem(items[i]));
        }
    } else {
        for (int p = c.portFrom; p <= c.portTo; ++p) {
            plan.ports << quint16(p);
        }
    }

    if (c.knownPorts) {
        plan.header << QStringLiteral("Scan known ports");
    }
    if (c.portList) {
        plan.header << QStringLiteral("Scan port list: ") + c.portListText;
    }
    if (!c.knownPorts && !c.portList) {
        plan.header << QStringLiteral("Scan from port: %1 to port: %2").arg(c.portFrom).arg(c.portTo);
    }
    plan.header << QString();
    return plan;
}
