#pragma once

#include <QObject>
#include <functional>

#include "SshAuthenticator.h"
#include "TunnelUi.h"

// The log-in questions of a tunnel that connects on a thread of its own, asked through the window on the
// thread of `context` (the connecting thread waits for the answer). `wanted` is checked on that thread
// first: a start given up meanwhile asks nothing.
SshAuthPrompts uiThreadPrompts(QObject* context, TunnelUi& ui, std::function<bool()> wanted);
