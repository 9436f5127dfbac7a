// The Server menu: the four exchanges with the tunnel database server.
#include <QAction>

#include "Dialogs.h"
#include "ServerLinkCommands.h"
#include "tarnwickf.h"

void TFormTarnwick::wireServerLink() {
    ServerLinkActions::Hooks hooks;
    hooks.reloadTunnels = [this] {
        // Running tunnels keep running; the reload marks them again.
        const Result r = reloadTunnels();
        if (!r) {
            Dialogs::error(this, r.error());
        }
    };
    auto* serverLink = new ServerLinkCommands(m_data, hooks, this);
    const std::pair<const char*, void (ServerLinkCommands::*)(QWidget*)> commands[] = {
        {"GetDatabase1", &ServerLinkCommands::GetDatabase},
        {"Putdatabase1", &ServerLinkCommands::PutDatabase},
        {"Gettunnelsandpasswords1", &ServerLinkCommands::GetTunnelsAndPasswords},
        {"Puttunnelsandpasswords1", &ServerLinkCommands::PutTunnelsAndPasswords}};
    for (const auto& [name, command] : commands) {
        QAction* item = action(QLatin1String(name));
        if (!item) {
            continue;
        }
        connect(item, &QAction::triggered, serverLink, [this, serverLink, command = command] {
            // Not while a tunnel is connecting: the exchange may replace the database under it.
            if (tunnelsIdle()) {
                (serverLink->*command)(this);
            }
        });
        setFeatureReady(QLatin1String(name), true);
    }
}
