#include "ServerConfRules.h"

bool IsInvalidPort(const QString& text) {
    bool ok = false;
    const qlonglong port = text.toLongLong(&ok);
    return !ok || port < 1 || port > 65535;
}

QString CodeWinExecParse(int code) {
    switch (code) {
        case 0:
            return QStringLiteral("Error: The system is out of memory or resources.");
        case 2:
            return QStringLiteral("Error: The specified file was not found.");
        case 3:
            return QStringLiteral("Error: The specified path was not found.");
        case 11:
            return QStringLiteral("Error: The exe file is invalid.");
        default:
            break;
    }
    if (code < 32) {
        return QStringLiteral("Error code: ") + QString::number(code);
    }
    return {};
}
