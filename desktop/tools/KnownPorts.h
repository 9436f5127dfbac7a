#pragma once

#include <QString>
#include <QStringList>

// The well-known TCP ports the port scanner names, and the known-ports list of its combo box.
class KnownPorts {
public:
    enum class Table {
        Scanner,    // all 100 rows
        QuickCheck  // the main window's quick check: without 5900, 9981 and 9982
    };

    // The description of a port, beginning with one space (" SSH"), or an empty string for an unknown port.
    static QString GetPortDescription(int port, Table table = Table::Scanner);
    // The items of the known-ports combo: an empty first item, then one per row of the quick-check table,
    // in table order ("22   - SSH").
    static const QStringList& comboItems();
    // The port of a combo item: the text before its first "-" without trailing blanks; 0 when none.
    static int portOfItem(const QString& item);
    // The rows of a table in order.
    static QList<int> ports(Table table = Table::Scanner);
};
