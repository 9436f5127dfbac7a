#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

#include "SshCredentials.h"

// What the tunnel commands need from the main window and the tunnel engine. Every hook may be left
// empty: then no tunnel runs, stopping always succeeds, and there is no filter and no list to reload.
struct TunnelHooks {
    // Whether the tunnel with this ID runs now.
    std::function<bool(qint64 id)> isRunning{};
    // Stops one tunnel / every tunnel; false when stopping failed (the engine has shown why).
    std::function<bool(qint64 id)> stopTunnel{};
    std::function<bool()> stopAll{};
    // Clears the search filter of the tunnel list ("Original").
    std::function<void()> clearFilter{};
    // Reloads the tunnel list and sets the running marks again (and the status-bar remark).
    std::function<void()> reloadList{};
    // The user and password the running client of a tunnel logged in with; nullopt when it does not run.
    std::function<std::optional<SshCredentials>(qint64 id)> runningCredentials{};
};
