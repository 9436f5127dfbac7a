#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "DataExchange.h"

class QWidget;
class TDMData;

// The commands of the Database menu: backup and restore of the whole database file, the exports of
// tunnels with their logins, SFTP logins, bookmarks and favourites, and the import of such files. Each
// asks through Dialogs, reports in the log and in message boxes, and tells the window what to refresh.
class DatabaseCommands : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        std::function<void(const QString&)> log;
        // Clears the tunnel search filter.
        std::function<void()> resetFilter;
        // Stops every running tunnel; false when stopping did not go ahead.
        std::function<bool()> stopAllTunnels;
        // Reads the tunnel list again (and its remark display).
        std::function<void()> reloadTunnels;
        // Builds the Favorites menu again from the table, unchecking the mirror first.
        std::function<void()> reloadFavorites;
    };

    DatabaseCommands(TDMData& data, Hooks hooks, QObject* parent = nullptr);

    void Backup1Click(QWidget* parent);
    void Restore1Click(QWidget* parent);
    void Export1Click(QWidget* parent);
    // title: the dialog's title (the menu item's caption without "&").
    void ExportSFTPLogins1Click(QWidget* parent, const QString& title);
    void Exportbookmarks1Click(QWidget* parent, const QString& title);
    void Exportfavorites1Click(QWidget* parent);
    void Import1Click(QWidget* parent);

    // A folder picker starting in curPath (when not blank); the chosen folder with a trailing "/", or an
    // empty string when cancelled.
    static QString FillDirectoryPath(QWidget* parent, const QString& caption, const QString& curPath);

private:
    void exportOne(QWidget* parent, DataExchange::Kind kind, const QString& title, const QString& proposed);
    Result importPackets(QWidget* parent, const QString& file, bool* stopped);
    void log(const QString& line);
    void reloadTunnels();

    TDMData& m_data;
    Hooks m_hooks;
};
