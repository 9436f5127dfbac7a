#include "TunnelSort.h"

QString TunnelSort::nextOrderLine(const QString& currentLine, const QString& field) {
    const QString name = field.toUpper();
    const bool sameAscending = currentLine.toUpper().contains(name) && currentLine.contains(QStringLiteral("asc"));
    return QStringLiteral("order by ") + name + (sameAscending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
}
