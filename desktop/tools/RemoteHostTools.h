#pragma once

#include <QCoreApplication>
#include <QString>

#include "Result.h"

// The commands Wake-up and Arping run on a tunnel's SSH host, and the reading of that host's ifconfig
// output. Nothing here connects: the commands object runs what these build. Every value from a tunnel
// record is checked before it becomes part of a command line, and every argument is quoted.
class RemoteHostTools {
    Q_DECLARE_TR_FUNCTIONS(RemoteHostTools)

public:
    // The remote host's network prefix: the text up to and including its last "." ("192.168.1." for
    // 192.168.1.20); empty when there is no dot.
    static QString networkPrefix(const QString& remoteHost);
    // The /24 broadcast address: the prefix followed by "255".
    static QString broadcastAddress(const QString& remoteHost);

    // "wakeonlan -i BROADCAST MAC" for the tunnel's remote host and MAC. Fails, with the reason, for a
    // host that is neither an IPv4 address nor a host name and for a MAC that is not six hexadecimal
    // pairs; a MAC written with "-" is passed on with ":" (the form wakeonlan reads).
    static Result wakeCommand(const QString& remoteHost, const QString& remoteMac, QString& command);

    // The interface of the SSH host on the remote host's network, read from ifconfig's output: the first
    // line holding the network prefix, and the line before it names the interface. In the classic layout
    // that line is "eth0      Link encap:…" (the name is the text before "Link", any case); in the current
    // layout it is "eth0: flags=…". NotOnNetwork when no line holds the prefix or the line before names
    // nothing; Failed when the match is the first line (there is no line before it) or the name is not a
    // plain interface name.
    struct Interface {
        enum class Status { Found, NotOnNetwork, Failed };
        Status status = Status::NotOnNetwork;
        QString name;
        QString error;
    };
    static Interface findInterface(const QString& ifconfigOutput, const QString& remoteHost);

    // "arping HOST -I INTERFACE -c 4"; fails for an invalid host or interface name.
    static Result arpingCommand(const QString& remoteHost, const QString& interfaceName, QString& command);

    // The log line for a remote host outside every network of the SSH host.
    static QString notOnNetworkLine(const QString& remoteHost);

    // An interface name is letters, digits and "_", ".", ":", "-" only.
    static bool isInterfaceName(const QString& name);
};
