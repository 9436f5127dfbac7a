#include "Launchers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "ToolsSettings.h"

namespace {

// Runs ssh with the arguments after the script's name, then the user's shell, so the window stays open.
const char* const kStayOpenScript = "ssh \"$@\"; exec \"${SHELL:-/bin/sh}\"";

}  // namespace

QString Launchers::puttyProgram() {
    const QString configured = ToolsSettings::puttyCommand();
    if (!configured.isEmpty()) {
        return configured;
    }
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("putty"));
    if (QFileInfo(beside).isExecutable()) {
        return beside;
    }
    return QStringLiteral("putty");
}

Launchers::Command Launchers::puttySsh(const QString& host, int port, const QString& user,
                                       const QString& passwordFile) {
    Command c{puttyProgram(), {QStringLiteral("-ssh")}};
    if (!passwordFile.isEmpty()) {
        c.arguments << user + QLatin1Char('@') + host << QString::number(port) << QStringLiteral("-pwfile")
                    << passwordFile;
    } else {
        c.arguments << host << QString::number(port);
    }
    return c;
}

Launchers::Command Launchers::puttyTelnet(const QString& host, int port) {
    return {puttyProgram(), {QStringLiteral("-telnet"), host, QString::number(port)}};
}

Launchers::Command Launchers::terminalSsh(const QString& host, int port, const QString& user) {
    QStringList words = QProcess::splitCommand(ToolsSettings::terminalCommand());
    Command c;
    if (!words.isEmpty()) {
        c.program = words.takeFirst();
    }
    c.arguments = words;
    c.arguments << QStringLiteral("/bin/sh") << QStringLiteral("-c") << QLatin1String(kStayOpenScript)
                << QStringLiteral("ssh") << QStringLiteral("-p") << QString::number(port) << QStringLiteral("--")
                << (user.trimmed().isEmpty() ? host : user + QLatin1Char('@') + host);
    return c;
}

Launchers::Command Launchers::remoteDesktop(const QString& host, int port) {
    QStringList words = ToolsSettings::rdpArguments(host, port);
    Command c;
    if (!words.isEmpty()) {
        c.program = words.takeFirst();
    }
    c.arguments = words;
    return c;
}

QUrl Launchers::browseUrl(const QString& protocol, int localPort, const QString& user, const QString& password) {
    QUrl url;
    url.setScheme(protocol);
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(localPort);
    if (ToolsSettings::browseWithCredentials() && !user.trimmed().isEmpty() && !password.trimmed().isEmpty()) {
        url.setUserName(user);
        url.setPassword(password);
    }
    return url;
}

Result Launchers::start(const Command& command) {
    if (command.program.isEmpty()) {
        return Result::failure(tr("No program is set for this command."));
    }
    const QString found = command.program.contains(QLatin1Char('/'))
                              ? (QFileInfo(command.program).isExecutable() ? command.program : QString())
                              : QStandardPaths::findExecutable(command.program);
    if (found.isEmpty()) {
        return Result::failure(tr("Cannot start %1: the program is not found.").arg(command.program));
    }
    QProcess process;
    process.setProgram(found);
    process.setArguments(command.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        return Result::failure(tr("Cannot start %1: %2").arg(command.program, process.errorString()));
    }
    return Result::success();
}
