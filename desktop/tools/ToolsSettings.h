#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Settings of the network tools kept with the program's other preferences.
class ToolsSettings {
public:
    // Seconds the main window's quick port check waits for a connection (default 5).
    static int portCheckTimeoutSeconds();
    static void setPortCheckTimeoutSeconds(int seconds);

    // The Remote Desktop client: a command line whose words HOST and PORT are replaced by the target
    // (default "xfreerdp /v:HOST:PORT", also when blank). It is split into words and started without a shell.
    static QString rdpCommand();
    static void setRdpCommand(const QString& command);
    // The program and its arguments for a target, or an empty list when the command holds no word ("").
    static QStringList rdpArguments(const QString& host, int port);

    // The launchers: PuTTY's program (default empty: "putty" beside the program, else on PATH), the
    // terminal that runs the console SSH client (default "x-terminal-emulator -e"), and whether the browser
    // gets the first login's user and password in the address (default off).
    static QString puttyCommand();
    static QString terminalCommand();
    static bool browseWithCredentials();
    static void setPuttyCommand(const QString& command);
    static void setTerminalCommand(const QString& command);
    static void setBrowseWithCredentials(bool on);

    // The host the Tools prompts propose when nothing was typed yet (default "www.wikipedia.org").
    static QString defaultHost();
    // The resolver of the DNS record query: IPv4 address and port (default 9.9.9.9, 53).
    static QString dnsResolver();
    static int dnsPort();
    // Whois: the TCP port of every whois server (default 43), the server asked when the reference lists
    // name none (default "whois.iana.org"), and the seconds a query may take (default 15).
    static int whoisPort();
    static QString whoisFallbackServer();
    static int whoisTimeoutSeconds();
    // The HTTPS addresses of the three reference lists (1 address space, 2 TLD servers, 3 OUI registry)
    // and the largest body a download may bring (default 64 MiB).
    static QString referenceListUrl(int whatDb);
    static qint64 downloadMaxBytes();

    // Stores any of the above by its key (tests and the settings window).
    static void setValue(const QString& key, const QVariant& value);
};
