#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "Result.h"

// The programs a tunnel is handed over to: PuTTY (SSH and Telnet), the console SSH client in a terminal,
// the Remote Desktop client and the browser. Every program is a setting; its arguments are built as a
// list and the program is started without a shell and without waiting. No password is ever an argument:
// PuTTY reads it from a file it is given (-pwfile).
class Launchers {
    Q_DECLARE_TR_FUNCTIONS(Launchers)

public:
    struct Command {
        QString program;
        QStringList arguments;
    };

    // PuTTY: the "PuttyCommand" setting when set, else "putty" beside the running program, else "putty"
    // as found on PATH.
    static QString puttyProgram();
    // "-ssh [user@]HOST PORT [-pwfile FILE]": the user only with a password file.
    static Command puttySsh(const QString& host, int port, const QString& user, const QString& passwordFile);
    static Command puttyTelnet(const QString& host, int port);
    // The console SSH client in a terminal that stays open once ssh ends: the "TerminalCommand" setting
    // (default "x-terminal-emulator -e") followed by a shell that runs "ssh -p PORT -- [user@]HOST" and
    // then the user's shell. The shell's script is fixed; the values are its positional arguments.
    static Command terminalSsh(const QString& host, int port, const QString& user);
    // The Remote Desktop client (the "RDPCommand" setting with HOST and PORT replaced).
    static Command remoteDesktop(const QString& host, int port);
    // PROTOCOL://127.0.0.1:PORT; with user and password (both non-blank after trimming) only when the
    // "BrowseWithCredentials" setting is on, since the browser keeps the address in its history.
    static QUrl browseUrl(const QString& protocol, int localPort, const QString& user, const QString& password);

    // Starts the program detached; fails with the reason when it is missing or cannot be started.
    static Result start(const Command& command);
};
