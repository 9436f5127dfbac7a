#pragma once

#include <QByteArray>
#include <QString>

#include <libssh/libssh.h>

// The options every SSH session of the program is opened with (tunnels, SFTP, remote commands): the
// user's ssh configuration never changes what we do, small writes are not delayed, and AES-GCM comes
// first where the processor has AES instructions.
class SshSessionOptions {
public:
    QString host;
    int port = 22;
    QString user;
    long timeoutSeconds = 5;
    QByteArray ciphers;  // empty: the program's own preference

    void apply(ssh_session session) const;
};
