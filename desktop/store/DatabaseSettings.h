#pragma once

#include <QCoreApplication>
#include <QString>

#include "Result.h"

// The password of the database files (never shown in logs or error texts). It is kept in the desktop's
// secret store when a secret service answers; otherwise in the settings file, which is private (0600).
// Nothing stored: the built-in default.
class DatabaseSettings {
    Q_DECLARE_TR_FUNCTIONS(DatabaseSettings)

public:
    enum class Place { Default, SecretStore, SettingsFile };

    static QString defaultPassword();

    // Where the password is kept, and the password. Fails when the settings say it is in the secret store
    // and the store does not give it.
    static Result load(QString& password, Place& place);
    // The stored password, or the default when none is stored or it cannot be read.
    static QString password();

    // Keeps a new password: in the secret store when one answers (and removes any copy from the settings
    // file), else in the settings file. *where tells which.
    static Result store(const QString& password, Place* where = nullptr);

    // The secret store's entry (tests use their own service name).
    static void setSecretServiceName(const QString& service);
};
