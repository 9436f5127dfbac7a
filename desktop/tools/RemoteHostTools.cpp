#include "RemoteHostTools.h"

#include <QRegularExpression>
#include <QStringList>

#include "RemoteCommand.h"
#include "ValueChecks.h"

QString RemoteHostTools::networkPrefix(const QString& remoteHost) {
    const qsizetype dot = remoteHost.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : remoteHost.left(dot + 1);
}

QString RemoteHostTools::broadcastAddress(const QString& remoteHost) {
    return networkPrefix(remoteHost) + QStringLiteral("255");
}

Result RemoteHostTools::wakeCommand(const QString& remoteHost, const QString& remoteMac, QString& command) {
    if (!IsValidHost(remoteHost)) {
        return Result::failure(tr("Ivalid host:") + QStringLiteral("\n\r") + remoteHost);
    }
    if (!IsValidMAC(remoteMac)) {
        return Result::failure(tr("Invalid MAC address.") + QLatin1Char('\n') + remoteMac);
    }
    QString mac = remoteMac;
    mac.replace(QLatin1Char('-'), QLatin1Char(':'));
    command = RemoteCommand::commandLine(QStringLiteral("wakeonlan"),
                                         {QStringLiteral("-i"), broadcastAddress(remoteHost), mac});
    return Result::success();
}

bool RemoteHostTools::isInterfaceName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.:-]+$"));
    return re.match(name).hasMatch();
}

RemoteHostTools::Interface RemoteHostTools::findInterface(const QString& ifconfigOutput, const QString& remoteHost) {
    Interface found;
    const QString prefix = networkPrefix(remoteHost);
    QStringList lines = ifconfigOutput.split(QLatin1Char('\n'));
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r'))) {
            l.chop(1);
        }
    }
    qsizetype k = lines.size();
    if (!prefix.isEmpty()) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(prefix)) {
                k = i;
                break;
            }
        }
    }
    if (k == lines.size()) {
        return found;
    }
    if (k == 0) {
        found.status = Interface::Status::Failed;
        found.error = tr("The ifconfig output has no interface line before the line of network %1").arg(prefix);
        return found;
    }
    const QString header = lines.at(k - 1);
    QString name;
    const qsizetype link = header.indexOf(QLatin1String("LINK"), 0, Qt::CaseInsensitive);
    if (link >= 0) {
        // Classic layout: "eth0      Link encap:Ethernet  HWaddr …".
        name = header.left(link);
        while (!name.isEmpty() && name.back().isSpace()) {
            name.chop(1);
        }
    } else {
        // Current layout: "eth0: flags=4163<UP,BROADCAST,RUNNING,MULTICAST>  mtu 1500".
        static const QRegularExpression current(QStringLiteral("^(\\S+):\\s+flags="));
        const QRegularExpressionMatch m = current.match(header);
        if (m.hasMatch()) {
            name = m.captured(1);
        }
    }
    if (name.isEmpty()) {
        return found;
    }
    if (!isInterfaceName(name)) {
        found.status = Interface::Status::Failed;
        found.error = tr("Invalid interface name: %1").arg(name);
        return found;
    }
    found.status = Interface::Status::Found;
    found.name = name;
    return found;
}

Result RemoteHostTools::arpingCommand(const QString& remoteHost, const QString& interfaceName, QString& command) {
    if (!IsValidHost(remoteHost)) {
        return Result::failure(tr("Ivalid host:") + QStringLiteral("\n\r") + remoteHost);
    }
    if (!isInterfaceName(interfaceName)) {
        return Result::failure(tr("Invalid interface name: %1").arg(interfaceName));
    }
    command = QStringLiteral("arping ") + RemoteCommand::quote(remoteHost) + QStringLiteral(" -I ") +
              RemoteCommand::quote(interfaceName) + QStringLiteral(" -c 4");
    return Result::success();
}

QString RemoteHostTools::notOnNetworkLine(const QString& remoteHost) {
    return QStringLiteral("Remote host ") + remoteHost + QStringLiteral(" is not a part of network to ssh host.");
}
