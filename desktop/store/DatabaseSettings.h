#pragma once

#include <QString>

// The password of the database files, kept in the program's settings (never shown or logged).
class DatabaseSettings {
public:
    static QString defaultPassword();
    // The stored password, or the default when none is stored.
    static QString password();
    static void setPassword(const QString& password);
};
