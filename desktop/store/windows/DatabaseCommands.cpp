#include "DatabaseCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "DatabaseBackup.h"
#include "Dialogs.h"
#include "FileDateStamp.h"
#include "TDMData.h"
#include "TFrmBackupPassword.h"

namespace {

const QString kXmlFilter = QStringLiteral("Extensible Markup Language (*.XML)");

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

DatabaseCommands::DatabaseCommands(TDMData& data, Hooks hooks, QObject* parent)
    : QObject(parent), m_data(data), m_hooks(std::move(hooks)) {}

void DatabaseCommands::log(const QString& line) {
    if (m_hooks.log) {
        m_hooks.log(line);
    }
}

void DatabaseCommands::reloadTunnels() {
    if (m_hooks.reloadTunnels) {
        m_hooks.reloadTunnels();
    }
}

QString DatabaseCommands::FillDirectoryPath(QWidget* parent, const QString& caption, const QString& curPath) {
    const QString folder = Dialogs::instance().folderName(parent, caption, curPath.trimmed().isEmpty() ? QString() : curPath);
    return folder.isEmpty() ? QString() : withSlash(folder);
}

void DatabaseCommands::Backup1Click(QWidget* parent) {
    const QString folder = FillDirectoryPath(parent, tr("Backup"), m_data.MYAPPPATH());
    if (folder.isEmpty()) {
        return;
    }
    if (m_hooks.resetFilter) {
        m_hooks.resetFilter();
    }
    log(tr("Backup started"));
    const Result r = DatabaseBackup::backup(m_data, folder);
    if (r) {
        log(tr("Backup completed successfully."));
        Dialogs::information(parent, tr("Backup completed successfully."));
    } else {
        log(tr("Backup failed."));
        Dialogs::error(parent, tr("Backup failed.") + QStringLiteral("\n") + r.error());
    }
    reloadTunnels();
}

void DatabaseCommands::Restore1Click(QWidget* parent) {
    const QString file = Dialogs::instance().openFileName(parent, QStringLiteral("Restore DB"), m_data.MYAPPPATH(),
                                                          QStringLiteral("Database File Backup (*BACKUP.abs)"));
    if (file.isEmpty()) {
        return;
    }
    if (!Dialogs::question(parent, Dialogs::areYouSureText(), Dialogs::Kind::Warning)) {
        return;
    }
    if (m_hooks.resetFilter) {
        m_hooks.resetFilter();
    }
    log(tr("Restore started"));
    if (m_hooks.stopAllTunnels && !m_hooks.stopAllTunnels()) {
        return;
    }
    DatabaseBackup::RestoreOutcome outcome = DatabaseBackup::restore(m_data, file);
    if (outcome.kind == DatabaseBackup::RestoreOutcome::Kind::NeedsPassword) {
        TFrmBackupPassword ask(file, parent);
        if (Dialogs::instance().exec(ask) == QDialog::Accepted && !ask.password().isEmpty()) {
            outcome = DatabaseBackup::restore(m_data, file, ask.password());
        } else {
            outcome.kind = DatabaseBackup::RestoreOutcome::Kind::Refused;
        }
    }
    if (outcome.kind == DatabaseBackup::RestoreOutcome::Kind::Done) {
        log(tr("Restore completed successfully."));
        Dialogs::information(parent, tr("Restore completed successfully."));
    } else {
        log(tr("Restore failed."));
        Dialogs::error(parent, outcome.error.isEmpty() ? tr("Restore failed.")
                                                       : tr("Restore failed.") + QStringLiteral("\n") + outcome.error);
    }
    reloadTunnels();
    if (m_hooks.reloadFavorites) {
        m_hooks.reloadFavorites();
    }
}

void DatabaseCommands::Export1Click(QWidget* parent) {
    const QString folder =
        FillDirectoryPath(parent, tr("Export tunnels and passwords"), QCoreApplication::applicationDirPath());
    if (folder.isEmpty()) {
        return;
    }
    const QString stamp = FileDateStamp::now();
    if (m_hooks.resetFilter) {
        m_hooks.resetFilter();
    }
    const Result r = DataExchange::exportTunnels(m_data.ABSDatabase1(), folder, stamp);
    if (!r) {
        Dialogs::error(parent, r.error());
        return;
    }
    // English in both languages.
    Dialogs::information(parent, QStringLiteral("Data exportet to:\n\r") + folder);
}

void DatabaseCommands::exportOne(QWidget* parent, DataExchange::Kind kind, const QString& title,
                                 const QString& proposed) {
    QString file = Dialogs::instance().saveFileName(parent, title, m_data.MYAPPPATH() + proposed, kXmlFilter);
    if (file.isEmpty()) {
        return;
    }
    // A name typed without an extension gets the one the import dialog lists.
    if (QFileInfo(file).suffix().isEmpty()) {
        file += QStringLiteral(".XML");
        if (QFileInfo::exists(file) &&
            !Dialogs::question(parent, tr("%1 already exists.\nDo you want to replace it?").arg(file))) {
            return;
        }
    }
    const Result r = DataExchange::exportKind(m_data.ABSDatabase1(), kind, file);
    if (!r) {
        Dialogs::error(parent, r.error());
        return;
    }
    Dialogs::information(parent, tr("Export completed successfully.") + QStringLiteral("\r\n") + file);
}

void DatabaseCommands::ExportSFTPLogins1Click(QWidget* parent, const QString& title) {
    exportOne(parent, DataExchange::Kind::Sftp, title, QStringLiteral("sftp_") + FileDateStamp::now());
}

void DatabaseCommands::Exportbookmarks1Click(QWidget* parent, const QString& title) {
    exportOne(parent, DataExchange::Kind::Bookmarks, title, QStringLiteral("bookmarks_") + FileDateStamp::now());
}

void DatabaseCommands::Exportfavorites1Click(QWidget* parent) {
    exportOne(parent, DataExchange::Kind::Favorites, tr("Export Favorites"), QStringLiteral("favorites"));
}

Result DatabaseCommands::importPackets(QWidget*, const QString& file, bool* stopped) {
    *stopped = false;
    DataPacket packet;
    Result r = DataExchange::readFile(file, packet);
    if (!r) {
        return r;
    }
    const QList<DataExchange::Kind> kinds = DataExchange::kindsOf(packet);
    if (kinds.isEmpty()) {
        return Result::failure(tr("%1 holds no tunnels, favourites, SFTP logins or bookmarks").arg(file));
    }
    SqlDatabase& db = m_data.ABSDatabase1();
    if (!db.isOpen()) {
        r = m_data.ReopenDatabase();
        if (!r) {
            return r;
        }
    }
    DataPacket logins;
    bool haveLogins = false;
    // Everything is checked before anything is stopped or replaced.
    for (DataExchange::Kind kind : kinds) {
        r = DataExchange::check(db, kind, packet);
        if (!r) {
            return r;
        }
        if (kind == DataExchange::Kind::Tunnels) {
            const QString loginsFile = DataExchange::companionLoginsFile(file);
            if (QFileInfo::exists(loginsFile)) {
                r = DataExchange::readFile(loginsFile, logins);
                if (r) {
                    r = DataExchange::check(db, DataExchange::Kind::Logins, logins);
                }
                if (!r) {
                    return Result::failure(QStringLiteral("%1: %2").arg(loginsFile, r.error()));
                }
                haveLogins = true;
            }
        }
    }
    for (DataExchange::Kind kind : kinds) {
        if (kind == DataExchange::Kind::Tunnels) {
            if (m_hooks.resetFilter) {
                m_hooks.resetFilter();
            }
            log(tr("Restore started"));
            if (m_hooks.stopAllTunnels && !m_hooks.stopAllTunnels()) {
                *stopped = true;
                return Result::success();
            }
            r = DataExchange::importTunnels(db, packet, haveLogins ? &logins : nullptr);
            reloadTunnels();
        } else {
            r = DataExchange::importRows(db, kind, packet);
            if (kind == DataExchange::Kind::Favorites && m_hooks.reloadFavorites) {
                m_hooks.reloadFavorites();
            }
        }
        if (!r) {
            return r;
        }
    }
    return Result::success();
}

void DatabaseCommands::Import1Click(QWidget* parent) {
    const QString file =
        Dialogs::instance().openFileName(parent, QStringLiteral("Restore DB"), m_data.MYAPPPATH(), kXmlFilter);
    if (file.isEmpty()) {
        return;
    }
    if (!Dialogs::question(parent, Dialogs::areYouSureText(), Dialogs::Kind::Warning)) {
        return;
    }
    bool stopped = false;
    const Result r = importPackets(parent, file, &stopped);
    if (stopped) {
        return;
    }
    if (r) {
        Dialogs::information(parent, tr("Import completed successfully."));
        return;
    }
    Dialogs::error(parent, tr("Import failed.") + QStringLiteral("\r\n") + r.error());
    reloadTunnels();
}
