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
    m_serverLink = serverLink;
    connect(serverLink, &ServerLinkCommands::busyChanged, this, [this](bool busy) {
        if (!busy && m_closePending) {
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
    });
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
            if (!tunnelsIdle()) {
                return;
            }
            // Received data gives every tunnel a new ID, and running tunnels are known by their ID: they
            // would lose their rows (and Stop would find nothing). Such tunnels keep running; the user
            // stops them first.
            const bool replacesLocalData =
                command == &ServerLinkCommands::GetDatabase || command == &ServerLinkCommands::GetTunnelsAndPasswords;
            if (replacesLocalData && !runningIds().isEmpty()) {
                Dialogs::warning(this, tr("Stop the running tunnels before local data is replaced from the server."));
                return;
            }
            (serverLink->*command)(this);
        });
        setFeatureReady(QLatin1String(name), true);
    }
}
