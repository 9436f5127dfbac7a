#include "SshSessionOptions.h"

#include "SshForward.h"

void SshSessionOptions::apply(ssh_session session) const {
    const QByteArray hostBytes = host.toUtf8();
    const QByteArray userBytes = user.toUtf8();
    const unsigned int portValue = unsigned(port);
    const long timeout = timeoutSeconds;
    const bool processConfig = false;
    const int nodelay = 1;
    ssh_options_set(session, SSH_OPTIONS_HOST, hostBytes.constData());
    ssh_options_set(session, SSH_OPTIONS_PORT, &portValue);
    ssh_options_set(session, SSH_OPTIONS_USER, userBytes.constData());
    ssh_options_set(session, SSH_OPTIONS_TIMEOUT, &timeout);
    ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    ssh_options_set(session, SSH_OPTIONS_NODELAY, &nodelay);
    if (!ciphers.isEmpty() || cpuHasAes()) {
        const char* list = !ciphers.isEmpty() ? ciphers.constData()
                                              : "aes128-gcm@openssh.com,aes256-gcm@openssh.com,chacha20-poly1305@"
                                                "openssh.com,aes256-ctr,aes192-ctr,aes128-ctr";
        ssh_options_set(session, SSH_OPTIONS_CIPHERS_C_S, list);
        ssh_options_set(session, SSH_OPTIONS_CIPHERS_S_C, list);
    }
}
