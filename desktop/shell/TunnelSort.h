#pragma once

#include <QString>

// Sorting the tunnel list by a column title: the order line of the list's query is replaced.
class TunnelSort {
public:
    // "order by FIELD asc", or "order by FIELD desc" when the current line already orders by that field
    // ascending.
    static QString nextOrderLine(const QString& currentLine, const QString& field);
};
