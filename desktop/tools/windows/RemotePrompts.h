#pragma once

#include <atomic>
#include <memory>

#include "NetToolsHooks.h"
#include "RemoteCommand.h"
#include "ToolJob.h"

// The questions of a remote command's log-in, put to the user by the main window as the tunnels do (a new
// server key, a key file's passphrase, the server's own questions). Each is posted to the window's thread;
// the command's thread waits for the answer and gives up once `cancelled` is set.
RemoteCommand::Prompts remotePrompts(const NetToolsHooks& hooks, const ToolJob::Post& post,
                                     std::shared_ptr<std::atomic<bool>> cancelled);
