#include "UserPassMode.h"

QString UserPassModes::caption(UserPassMode mode) {
    switch (mode) {
        case UserPassMode::ChangeUser:
            return tr("Change SSH User");
        case UserPassMode::ChangePassword:
            return tr("Change SSH Password");
        case UserPassMode::ChangeAllUsers:
            return tr("Change All SSH Users");
        case UserPassMode::ChangeAllPasswords:
            return tr("Change All SSH Password");
    }
    return QString();
}

QString UserPassModes::menuItemName(UserPassMode mode) {
    switch (mode) {
        case UserPassMode::ChangeUser:
            return QStringLiteral("ChUser");
        case UserPassMode::ChangePassword:
            return QStringLiteral("ChPassword");
        case UserPassMode::ChangeAllUsers:
            return QStringLiteral("ChAllUser");
        case UserPassMode::ChangeAllPasswords:
            return QStringLiteral("ChAllPassword");
    }
    return QString();
}
