#pragma once

#include <libssh/libssh.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "Result.h"
#include "SshQuestions.h"

// What a log-in may ask the user. Both run on the connecting thread and return false when the user cancels
// (or when nobody can be asked: an empty function).
struct SshAuthPrompts {
    // The passphrase of a key file; `again` is true after a wrong one.
    std::function<bool(const QString& keyFile, bool again, QString& passphrase)> passphrase;
    // The answers to the server's questions, one per question.
    std::function<bool(const SshQuestions& questions, QStringList& answers)> interactive;
};

// What a session logs in with.
struct SshLogin {
    QString user;
    QString password;  // empty: no password log-in
    QString keyFile;   // empty: no key file
};

// The log-in of every SSH session of the program (tunnels, SFTP, remote commands). The methods the server
// offers are tried in this order: the SSH agent (SSH_AUTH_SOCK), the key file (its passphrase asked once and
// kept in memory while the program runs), the password, keyboard-interactive (the server's own questions).
// On failure the text names the methods tried and the ones the server offers; a user who cancels the
// server's questions ends the log-in with a text that says so.
//
// Works on blocking and non-blocking sessions: for a non-blocking one, `wait` is called whenever libssh
// would block; it returns a failure (cancelled, timed out) to give up.
class SshAuthenticator {
    Q_DECLARE_TR_FUNCTIONS(SshAuthenticator)

public:
    SshAuthenticator(ssh_session session, const SshLogin& credentials, const SshAuthPrompts& prompts = {});

    void setWait(std::function<Result()> wait) { m_wait = std::move(wait); }
    Result authenticate();

    // Whether an SSH agent is reachable (SSH_AUTH_SOCK names a socket).
    static bool agentAvailable();
    // Refuses a key file that is missing or that others may read (as ssh does).
    static Result checkKeyFile(const QString& keyFile);
    // Forgets every passphrase kept in memory.
    static void forgetPassphrases();
    // The method names used in messages.
    static QString methodNames(int methods);

private:
    // Calls `call` until libssh stops asking to wait; the wait's failure comes back as `failure`.
    int drive(const std::function<int()>& call, Result& failure);
    Result tryAgent(bool& ok);
    Result tryKeyFile(bool& ok);
    Result tryPassword(bool& ok);
    Result tryInteractive(bool& ok);
    Result failedText(int offered) const;

    ssh_session m_session;
    SshLogin m_credentials;
    SshAuthPrompts m_prompts;
    std::function<Result()> m_wait;
    QStringList m_tried;
    QStringList m_reasons;
};
