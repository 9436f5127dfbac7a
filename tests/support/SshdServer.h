#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real OpenSSH sshd for tests: listens on 127.0.0.1 at a free port with host keys generated for this
// fixture, lets the test user in with a password, allows TCP forwarding. Stops with the object.
class SshdServer {
public:
    // The account ./test creates (scripts/test-setup.sh) and its password: TARNWICK_TEST_SSH_PASSWORD when
    // set, otherwise the root-only file the set-up made for this machine.
    static QString userName();
    static QString password();
    static QString passwordFile();
    // Empty when a server can run here; otherwise the reason (for GTEST_SKIP).
    static QString unavailableReason();

    SshdServer();
    ~SshdServer();

    // Lines added to the configuration of the next start (e.g. "SetEnv PATH=…").
    void setExtraConfig(const QString& lines) { m_extraConfig = lines; }
    // How the test user may log in (set before start()). The default: the password only.
    struct Logins {
        bool password = true;
        // Public keys in authorized_keys form; empty: no public-key log-in.
        QByteArray authorizedKeys;
        // Keyboard-interactive through PAM (the server asks for the password).
        bool keyboardInteractive = false;
    };
    void setLogins(const Logins& logins) { m_logins = logins; }
    // sshd's log level for the next start (default ERROR, shown with the test's output). Any other level
    // writes the log to a file that log() reads, e.g. INFO for its log-in and disconnect lines.
    void setLogLevel(const QString& level) { m_logLevel = level; }
    QString log() const;

    // Starts sshd with its first host key (an RSA key) or, with otherKey, a different one (ed25519) on
    // the same port; `extraConfig` lines are added to its configuration (e.g. "DenyUsers name"). Returns an
    // empty string or the reason of the failure.
    QString start(bool otherKey = false, const QString& extraConfig = QString());
    // Stops sshd and every session it serves.
    void stop();
    // Kills sshd and its sessions with SIGKILL, as a crash or power loss of the server would (the
    // kernel still closes their sockets).
    void kill();
    // Sends a signal to every process serving a session (SIGSTOP: the server stops answering).
    void signalSessions(int signal);
    // Kills the processes of the connection that came last (SIGKILL): that client's session breaks,
    // the others go on.
    void killNewestConnection();

    int port() const { return m_port; }
    QString hostKeyFile(bool otherKey = false) const;

private:
    // Every process below `root` (0: sshd), deepest first.
    QList<qint64> descendants(qint64 root = 0) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_extraConfig;
    Logins m_logins;
    QString m_logLevel = QStringLiteral("ERROR");
};
