#include "TDMData.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <QSettings>

#include "AppPaths.h"
#include "DatabaseSettings.h"
#include "AtomicFile.h"
#include "Schema.h"
#include "SqlCipher.h"

TDMData::TDMData(const QString& dataFolder, const QString& password, QObject* parent)
    : QObject(parent),
      m_appPath(dataFolder.isEmpty() ? AppPaths::dataFolder() : AppPaths::dataFolderFor(dataFolder, QString())),
      m_password(password) {
    if (m_password.isEmpty()) {
        const Result loaded = DatabaseSettings::load(m_password, m_place);
        if (!loaded) {
            m_passwordError = loaded.error();
        }
    }
}

TDMData::~TDMData() {
    closeDatabase();
}

void TDMData::closeDatabase() {
    m_db.close();
}

Result TDMData::CreateDataBase(bool IsFullcreate) {
    return prepare(IsFullcreate, false);
}

Result TDMData::createAndOpenDatabase(bool IsFullcreate) {
    return prepare(IsFullcreate, true);
}

Result TDMData::prepare(bool IsFullcreate, bool keepOpen) {
    m_db.close();
    const QString file = databaseFileName();
    Result r = m_db.open(file, m_password, SqlDatabase::OpenMode::ReadWriteCreate);
    if (r && IsFullcreate) {
        r = Schema::createMainTables(m_db);
    }
    if (r) {
        r = Schema::createCommonTables(m_db);
    }
    if (!r || !keepOpen) {
        m_db.close();
    }
    if (!r) {
        const QString why = m_passwordError.isEmpty() ? r.error() : r.error() + QStringLiteral("\n") + m_passwordError;
        return Result::failure(tr("Cannot prepare database %1: %2").arg(file, why));
    }
    return r;
}

Result TDMData::ReopenDatabase() {
    m_db.close();
    const QString file = databaseFileName();
    if (!QFileInfo::exists(file)) {
        return Result::failure(tr("Cannot open database %1: the file does not exist").arg(file));
    }
    return m_db.open(file, m_password, SqlDatabase::OpenMode::ReadWrite);
}

QList<PrivateFiles::Repaired> TDMData::repairFileModes() const {
    QList<PrivateFiles::Repaired> out = PrivateFiles::repair(m_appPath, {QStringLiteral("tarnwick")});
    const QString settings = QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).fileName();
    out += PrivateFiles::repair(QFileInfo(settings).absolutePath());
    return out;
}

Result TDMData::changePassword(const QString& newPassword) {
    if (newPassword.isEmpty()) {
        return Result::failure(tr("The database password cannot be empty."));
    }
    const bool wasOpen = m_db.isOpen();
    m_db.close();
    const QString file = databaseFileName();
    auto reopen = [&](Result r) {
        if (wasOpen) {
            const Result opened = m_db.open(file, m_password, SqlDatabase::OpenMode::ReadWrite);
            if (r && !opened) {
                return opened;
            }
        }
        return r;
    };

    // The copy lives beside the file so that the final rename replaces it in one step.
    QTemporaryFile copy(file + QStringLiteral(".rekey-XXXXXX"));
    if (!copy.open()) {
        return reopen(Result::failure(tr("Cannot create a copy of %1: %2").arg(file, copy.errorString())));
    }
    copy.close();
    Result r = AtomicFile::copyOver(file, copy.fileName());
    if (!r) {
        return reopen(r);
    }
    {
        SqlDatabase db;
        r = db.open(copy.fileName(), m_password, SqlDatabase::OpenMode::ReadWrite);
        if (!r) {
            return reopen(r);
        }
        const QByteArray key = newPassword.toUtf8();
        const int rc = sqlite3_rekey(db.handle(), key.constData(), int(key.size()));
        if (rc != SQLITE_OK) {
            return reopen(Result::failure(tr("Cannot change the database password: %1").arg(db.describe(rc))));
        }
    }
    {
        // Verified: the copy opens with the new password and holds the same tables.
        SqlDatabase db;
        r = db.open(copy.fileName(), newPassword, SqlDatabase::OpenMode::ReadOnly);
        if (r) {
            r = Schema::checkIsOurs(db);
        }
        if (!r) {
            return reopen(Result::failure(tr("The re-keyed copy did not open with the new password: %1").arg(r.error())));
        }
    }
    const QString oldPassword = m_password;
    DatabaseSettings::Place place = DatabaseSettings::Place::Default;
    r = DatabaseSettings::store(newPassword, &place);
    if (!r) {
        return reopen(r);
    }
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(file).constData()) != 0) {
        // The file keeps the old password: so must the settings.
        (void)DatabaseSettings::store(oldPassword);
        return reopen(Result::failure(tr("Cannot replace %1 with its re-keyed copy").arg(file)));
    }
    copy.setAutoRemove(false);
    m_password = newPassword;
    m_place = place;
    m_passwordError.clear();
    return reopen(Result::success());
}
