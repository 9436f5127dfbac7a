#pragma once

#include <QCoreApplication>
#include <QString>

// What the "User / Password" button changes: the SSH user or password of the selected tunnel, or of
// every tunnel.
enum class UserPassMode { ChangeUser, ChangePassword, ChangeAllUsers, ChangeAllPasswords };

class UserPassModes {
    Q_DECLARE_TR_FUNCTIONS(UserPassModes)

public:
    // The caption of the mode's menu item in the current language.
    static QString caption(UserPassMode mode);
    // The menu item's objectName: ChUser, ChPassword, ChAllUser, ChAllPassword.
    static QString menuItemName(UserPassMode mode);
};
