// The Database menu: backup and restore of the database file, the exports and the import.
#include <QAction>

#include "DatabaseCommands.h"
#include "Dialogs.h"
#include "FavoritesMenus.h"
#include "tarnwickf.h"

void TFormTarnwick::wireDatabase() {
    DatabaseCommands::Hooks hooks;
    hooks.log = [this](const QString& line) { appendLog(line); };
    hooks.resetFilter = [this] { Original(); };
    hooks.stopAllTunnels = [this] {
        const bool stopped = m_tunnels->TunnelsStart(false, true, TunnelRecord(), {});
        toolbarAfterRemoval();
        return stopped;
    };
    hooks.reloadTunnels = [this] {
        if (const Result r = reloadTunnels(); !r) {
            Dialogs::error(this, r.error());
        }
    };
    hooks.reloadFavorites = [this] {
        if (m_favorites) {
            m_favorites->AddFavoritesFromDB(true);
        }
    };
    auto* commands = new DatabaseCommands(m_data, std::move(hooks), this);
    auto title = [this](const char* name) { return action(QLatin1String(name))->text().remove(QLatin1Char('&')); };
    const std::pair<const char*, std::function<void()>> items[] = {
        {"Backup1", [this, commands] { commands->Backup1Click(this); }},
        {"Restore1", [this, commands] { commands->Restore1Click(this); }},
        {"Export1", [this, commands] { commands->Export1Click(this); }},
        {"ExportSFTPLogins1",
         [this, commands, title] { commands->ExportSFTPLogins1Click(this, title("ExportSFTPLogins1")); }},
        {"Exportbookmarks1",
         [this, commands, title] { commands->Exportbookmarks1Click(this, title("Exportbookmarks1")); }},
        {"Exportfavorites1", [this, commands] { commands->Exportfavorites1Click(this); }},
        {"Import1", [this, commands] { commands->Import1Click(this); }},
    };
    for (const auto& [name, run] : items) {
        connect(action(QLatin1String(name)), &QAction::triggered, commands, [this, run = run] {
            // Not while a tunnel command runs: the database may be closed and replaced.
            if (tunnelsIdle()) {
                run();
            }
        });
        setFeatureReady(QLatin1String(name), true);
    }
}
