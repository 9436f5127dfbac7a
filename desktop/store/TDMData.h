#pragma once

#include <QObject>
#include <QString>

#include "DatabaseSettings.h"
#include "PrivateFiles.h"
#include "Result.h"
#include "SqlDatabase.h"

// The data module of the desktop program: fixes the data folder and owns the connection to the local
// store "tarnwick.abs" (encrypted with the database password).
class TDMData : public QObject {
    Q_OBJECT

public:
    // dataFolder empty: the program's data folder rule. password empty: the stored database password
    // (DatabaseSettings).
    explicit TDMData(const QString& dataFolder = QString(), const QString& password = QString(),
                     QObject* parent = nullptr);
    ~TDMData() override;

    // The data folder with a trailing "/".
    const QString& MYAPPPATH() const { return m_appPath; }
    QString databaseFileName() const { return m_appPath + QStringLiteral("tarnwick.abs"); }

    // Makes sure the file exists and holds every table in its current shape, upgrading older files.
    // IsFullcreate also creates and upgrades the tunnel, favourites and settings tables. Leaves the
    // connection closed. Nothing is created or changed when the file cannot be opened.
    Result CreateDataBase(bool IsFullcreate);
    // CreateDataBase followed by ReopenDatabase on one connection: the file is prepared and stays open,
    // so the key is derived from the password once (opening an encrypted file costs that derivation).
    Result createAndOpenDatabase(bool IsFullcreate);
    // Closes the connection and opens the file again.
    Result ReopenDatabase();
    void closeDatabase();

    SqlDatabase& ABSDatabase1() { return m_db; }

    // The database password in use (never shown or logged) and where it is kept.
    const QString& password() const { return m_password; }
    DatabaseSettings::Place passwordPlace() const { return m_place; }
    bool usesDefaultPassword() const { return m_password == DatabaseSettings::defaultPassword(); }
    // Re-keys the local file with a new password: a re-keyed copy is made beside it and verified by
    // opening it again with the new password, the password is kept (DatabaseSettings::store), and only
    // then the copy replaces the file in one rename. On any failure the file and the kept password stay
    // as they were. The connection is open again afterwards (when it was open before).
    Result changePassword(const QString& newPassword);

    // Makes the data folder, the files in it, the backups and the settings file private (0700 / 0600);
    // lists every path whose mode was not.
    QList<PrivateFiles::Repaired> repairFileModes() const;

private:
    Result prepare(bool IsFullcreate, bool keepOpen);

    QString m_appPath;
    QString m_password;
    DatabaseSettings::Place m_place = DatabaseSettings::Place::Default;
    QString m_passwordError;
    SqlDatabase m_db;
};
