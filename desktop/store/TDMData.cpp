#include "TDMData.h"

#include <QFileInfo>

#include "AppPaths.h"
#include "DatabaseSettings.h"
#include "Schema.h"

TDMData::TDMData(const QString& dataFolder, const QString& password, QObject* parent)
    : QObject(parent),
      m_appPath(dataFolder.isEmpty() ? AppPaths::dataFolder() : AppPaths::dataFolderFor(dataFolder, QString())),
      m_password(password.isEmpty() ? DatabaseSettings::password() : password) {}

TDMData::~TDMData() {
    closeDatabase();
}

void TDMData::closeDatabase() {
    m_db.close();
}

Result TDMData::CreateDataBase(bool IsFullcreate) {
    m_db.close();
    const QString file = databaseFileName();
    Result r = m_db.open(file, m_password, SqlDatabase::OpenMode::ReadWriteCreate);
    if (r && IsFullcreate) {
        r = Schema::createMainTables(m_db);
    }
    if (r) {
        r = Schema::createCommonTables(m_db);
    }
    m_db.close();
    if (!r) {
        return Result::failure(QStringLiteral("Cannot prepare database %1: %2").arg(file, r.error()));
    }
    return r;
}

Result TDMData::ReopenDatabase() {
    m_db.close();
    const QString file = databaseFileName();
    if (!QFileInfo::exists(file)) {
        return Result::failure(QStringLiteral("Cannot open database %1: the file does not exist").arg(file));
    }
    return m_db.open(file, m_password, SqlDatabase::OpenMode::ReadWrite);
}
