#pragma once

#include <functional>

#include "ServerConnection.h"

// Runs a blocking server call on a worker thread while the calling thread keeps handling its events in a
// local event loop, so the window stays responsive; returns once the call has ended. The work must not
// touch objects of the calling thread.
class BackgroundCall {
public:
    using Work = std::function<ServerAnswer()>;
    static ServerAnswer run(Work work);
};
