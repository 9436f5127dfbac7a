#pragma once

#include <QObject>
#include <QString>

#include "Result.h"
#include "SqlDatabase.h"

// The data module of the desktop program: fixes the data folder and owns the connection to the local
// store "tarnwick.abs" (encrypted with the database password).
class TDMData : public QObject {
    Q_OBJECT

public:
    // dataFolder empty: the program's data folder rule. password empty: the stored database password.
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
    // Closes the connection and opens the file again.
    Result ReopenDatabase();
    void closeDatabase();

    SqlDatabase& ABSDatabase1() { return m_db; }

private:
    QString m_appPath;
    QString m_password;
    SqlDatabase m_db;
};
