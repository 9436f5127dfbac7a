#pragma once

#include <QCoreApplication>
#include <QString>

// The message shown wherever a typed port is outside 1..65535.
class PortRangeMessage {
    Q_DECLARE_TR_FUNCTIONS(PortRangeMessage)

public:
    static QString text() { return tr("The port must be a number from 1 to 65535."); }
};
