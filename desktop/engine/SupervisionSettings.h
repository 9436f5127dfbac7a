#pragma once

#include "TunnelController.h"

// The stored preferences for watching running tunnels (QSettings "Drennic Software" / "Tarnwick"):
// "Reconnect dropped tunnels" (ReconnectTunnels, on unless 0), the tunnels left out of it (NoReconnectTunnels,
// a list of tunnel IDs), the keep-alive (KeepAliveInterval seconds, default 15; KeepAliveCount, default 3)
// and the tray notice of a drop and a return (NotifyTunnelDrops, on unless 0).
class SupervisionSettings {
public:
    static TunnelController::Supervision read();
    static void write(const TunnelController::Supervision& supervision);
    // Whether one tunnel is brought back when it drops (not in NoReconnectTunnels), and setting it.
    static bool reconnects(qint64 id);
    static void setReconnects(qint64 id, bool on);
    static bool notifyDrops();
    static void setNotifyDrops(bool on);
};
