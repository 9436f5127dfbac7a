#pragma once

#include <QByteArray>
#include <QList>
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

// A port on 127.0.0.1 whose connections the system takes but nobody ever answers: an SSH client that
// connects there waits for the server's greeting until its time-out, unless it gives up earlier.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int port() const { return m_port; }
    // The connections that reached the port so far.
    int connections();
    // Whether the client closed every connection that reached the port so far.
    bool allClosedByClient();

private:
    int m_fd = -1;
    int m_port = 0;
    QList<int> m_accepted;
};
