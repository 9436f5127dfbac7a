#pragma once

#include <QString>
#include <QStringList>

// Settings of the network tools kept with the program's other preferences.
class ToolsSettings {
public:
    // Seconds the main window's quick port check waits for a connection (default 5).
    static int portCheckTimeoutSeconds();
    static void setPortCheckTimeoutSeconds(int seconds);

    // The Remote Desktop client: a command line whose words HOST and PORT are replaced by the target
    // (default "xfreerdp /v:HOST:PORT"). It is split into words and started without a shell.
    static QString rdpCommand();
    static void setRdpCommand(const QString& command);
    // The program and its arguments for a target, or an empty list when the command is empty.
    static QStringList rdpArguments(const QString& host, int port);
};
