#pragma once

#include <QByteArray>
#include <QString>

#include "TunnelRecord.h"

// Blocking client helpers on 127.0.0.1 for the engine tests; every call gives up after 20 seconds.

// Connects to the port; -1 when refused.
int connectLocal(int port);
// Sends `data` (from a second thread), finishes sending, and returns all that comes back until the
// peer finishes. `ok` is false on an error or time-out.
QByteArray exchange(int fd, const QByteArray& data, bool* ok);
// connectLocal + exchange + close.
QByteArray echoThrough(int port, const QByteArray& data, bool* ok = nullptr);
// Whether something listens on the local port.
bool isListening(int port);
// A local port that is free right now.
int freeLocalPort();
// Random bytes.
QByteArray randomBytes(int size);
// An enabled tunnel on a free local port through the SSH server at 127.0.0.1:sshPort to the
// destination 127.0.0.1:destPort.
TunnelRecord loopbackTunnel(const QString& name, int sshPort, const QString& user, const QString& password,
                            int destPort);
