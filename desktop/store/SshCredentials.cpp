#include "SshCredentials.h"

#include "TunnelRecord.h"

SshCredentials SshCredentials::forTunnel(const TunnelRecord& tunnel, const std::optional<SshCredentials>& running) {
    SshCredentials c{tunnel.SSHUser, tunnel.SSHPassword};
    if (running) {
        if (!running->user.trimmed().isEmpty()) {
            c.user = running->user;
        }
        if (!running->password.trimmed().isEmpty()) {
            c.password = running->password;
        }
    }
    return c;
}

bool SshCredentials::incomplete() const {
    return user.trimmed().isEmpty() || (password.trimmed().isEmpty() && !passwordOptional);
}
