#pragma once

#include <QString>

#include <optional>

struct TunnelRecord;

// An SSH user and password, and the rules that pick the ones a tunnel logs in with.
struct SshCredentials {
    QString user;
    QString password;
    // An SSH agent or a key file can log the tunnel in: a blank password is not asked for.
    bool passwordOptional = false;

    // The stored user and password of the tunnel; while the tunnel runs, the running client's user and
    // password (each when not blank) win over the stored ones.
    static SshCredentials forTunnel(const TunnelRecord& tunnel, const std::optional<SshCredentials>& running);
    // True when the user, or the password (unless optional), is blank and the user must be asked.
    bool incomplete() const;
};
