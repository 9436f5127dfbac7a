#include "RemoteCommand.h"

#include "SshAuthenticator.h"
#include "SshSessionOptions.h"

#include <libssh/libssh.h>

#include <QElapsedTimer>

#include "HostKeyStore.h"
#include "ValueChecks.h"

namespace {

QString sessionError(ssh_session session) {
    const QString text = QString::fromUtf8(ssh_get_error(session)).trimmed();
    return text.isEmpty() ? RemoteCommand::tr("SSH error") : text;
}

}  // namespace

QString RemoteCommand::quote(const QString& argument) {
    QString q = argument;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString RemoteCommand::commandLine(const QString& program, const QStringList& arguments) {
    QString line = program;
    for (const QString& a : arguments) {
        line += QLatin1Char(' ') + quote(a);
    }
    return line;
}

Result RemoteCommand::pingCommand(const QString& remoteHost, QString& command) {
    if (!IsValidHost(remoteHost)) {
        return Result::failure(tr("Ivalid host:") + QStringLiteral("\n\r") + remoteHost);
    }
    command = QStringLiteral("ping ") + quote(remoteHost) + QStringLiteral(" -c 4");
    return Result::success();
}

Result RemoteCommand::run(const Target& target, const QString& command, HostKeyStore& keys, const Prompts& prompts,
                          const std::atomic<bool>& cancelled, QString& output) {
    return session(target, keys, prompts, cancelled, [&](const Exec& exec) { return exec(command, output); });
}

namespace {

Result execute(ssh_session session, const QString& command, int timeoutSeconds, const std::atomic<bool>& cancelled,
               QString& output) {
    ssh_channel channel = ssh_channel_new(session);
    if (!channel) {
        return Result::failure(sessionError(session));
    }
    auto closeChannel = [&](Result result) {
        ssh_channel_close(channel);
        ssh_channel_free(channel);
        return result;
    };
    if (ssh_channel_open_session(channel) != SSH_OK ||
        ssh_channel_request_exec(channel, command.toUtf8().constData()) != SSH_OK) {
        return closeChannel(Result::failure(sessionError(session)));
    }
    QByteArray out;
    QByteArray err;
    char buffer[4096];
    QElapsedTimer quiet;
    quiet.start();
    while (!ssh_channel_is_eof(channel) || ssh_channel_poll(channel, 0) > 0 || ssh_channel_poll(channel, 1) > 0) {
        if (cancelled) {
            return closeChannel(Result::failure(RemoteCommand::tr("Cancelled")));
        }
        bool any = false;
        for (int isStderr : {0, 1}) {
            const int n = ssh_channel_read_timeout(channel, buffer, sizeof(buffer), isStderr, 100);
            if (n == SSH_ERROR) {
                return closeChannel(Result::failure(sessionError(session)));
            }
            if (n > 0) {
                (isStderr ? err : out).append(buffer, n);
                any = true;
            }
        }
        if (any) {
            quiet.restart();
        } else if (quiet.elapsed() > qint64(timeoutSeconds) * 1000) {
            // Nothing for a whole time-out: the command hangs.
            return closeChannel(
                Result::failure(RemoteCommand::tr("The command did not answer within %1 s").arg(timeoutSeconds)));
        }
        if (out.size() + err.size() > 1024 * 1024) {
            break;
        }
    }
    ssh_channel_send_eof(channel);
    output = QString::fromUtf8(out + err);
    return closeChannel(Result::success());
}

}  // namespace

Result RemoteCommand::session(const Target& target, HostKeyStore& keys, const Prompts& prompts,
                              const std::atomic<bool>& cancelled, const std::function<Result(const Exec& exec)>& work) {
    ssh_session session = ssh_new();
    if (!session) {
        return Result::failure(tr("Cannot create an SSH session"));
    }
    SshSessionOptions{target.host, target.port, target.user, target.timeoutSeconds, {}}.apply(session);
    auto finish = [&](Result result) {
        if (ssh_is_connected(session)) {
            ssh_disconnect(session);
        }
        ssh_free(session);
        return result;
    };
    if (ssh_connect(session) != SSH_OK) {
        return finish(Result::failure(sessionError(session)));
    }
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK || !key) {
        return finish(Result::failure(sessionError(session)));
    }
    const Result verified = keys.verify(target.host, key, prompts.hostKey);
    ssh_key_free(key);
    if (!verified) {
        return finish(verified);
    }
    if (const Result login =
            SshAuthenticator(session, {target.user, target.password, target.keyFile}, prompts.login).authenticate();
        !login) {
        return finish(login);
    }
    return finish(work([&](const QString& command, QString& output) {
        return execute(session, command, target.timeoutSeconds, cancelled, output);
    }));
}
