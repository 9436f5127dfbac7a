#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include "Result.h"
#include "SshAuthenticator.h"

class HostKeyStore;

// A command run on a tunnel's SSH host over an exec channel (libssh): connect with the host, port and a
// time-out, check the server's key against the tunnel key store (a new key is put to the user), log in as
// the tunnels do (agent, key file, password, the server's questions), run the command, collect its output
// (stdout then stderr) until it ends. Blocks its thread; bounded by the time-out on every network step.
class RemoteCommand {
    Q_DECLARE_TR_FUNCTIONS(RemoteCommand)

public:
    struct Target {
        QString host;
        int port = 22;
        QString user;
        QString password;
        int timeoutSeconds = 5;
        QString keyFile;  // empty: none
    };

    // What a run asks the user, each on the run's thread waiting for the answer (false: refused or
    // cancelled): a server key not seen before, a key file's passphrase, the server's own questions.
    struct Prompts {
        std::function<bool(const QString& question)> hostKey;
        SshAuthPrompts login;
    };

    // The command line of a program and its arguments for a POSIX shell: each argument in single quotes.
    static QString commandLine(const QString& program, const QStringList& arguments);
    // One argument in single quotes ("'" inside becomes '\'').
    static QString quote(const QString& argument);

    // The remote ping: "ping HOST -c 4" with the host quoted; fails for a host that is neither an IPv4
    // address nor a host name.
    static Result pingCommand(const QString& remoteHost, QString& command);

    static Result run(const Target& target, const QString& command, HostKeyStore& keys, const Prompts& prompts,
                      const std::atomic<bool>& cancelled, QString& output);

    // One log-in for several commands: connects, checks the key and authenticates as run() does, then
    // calls work with a function that runs one command on its own exec channel of that session.
    using Exec = std::function<Result(const QString& command, QString& output)>;
    static Result session(const Target& target, HostKeyStore& keys, const Prompts& prompts,
                          const std::atomic<bool>& cancelled, const std::function<Result(const Exec& exec)>& work);
};
