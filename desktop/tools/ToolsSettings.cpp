#include "ToolsSettings.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

namespace {

const char* const kPortCheckTimeoutKey = "PortCheckTimeout";
const char* const kRdpCommandKey = "RDPCommand";

QSettings settings() {
    return QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
}

}  // namespace

int ToolsSettings::portCheckTimeoutSeconds() {
    bool ok = false;
    const int v = settings().value(QLatin1String(kPortCheckTimeoutKey)).toInt(&ok);
    return ok && v > 0 && v <= 120 ? v : 5;
}

void ToolsSettings::setPortCheckTimeoutSeconds(int seconds) {
    settings().setValue(QLatin1String(kPortCheckTimeoutKey), seconds);
}

QString ToolsSettings::rdpCommand() {
    const QString v = settings().value(QLatin1String(kRdpCommandKey)).toString().trimmed();
    return v.isEmpty() ? QStringLiteral("xfreerdp /v:HOST:PORT") : v;
}

void ToolsSettings::setRdpCommand(const QString& command) {
    settings().setValue(QLatin1String(kRdpCommandKey), command.trimmed());
}

QStringList ToolsSettings::rdpArguments(const QString& host, int port) {
    // One pass over each word, so a host name holding "PORT" stays as it is.
    static const QRegularExpression placeholder(QStringLiteral("HOST|PORT"));
    QStringList words = QProcess::splitCommand(rdpCommand());
    for (QString& w : words) {
        QString out;
        qsizetype from = 0;
        for (auto it = placeholder.globalMatch(w); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += w.mid(from, m.capturedStart() - from);
            out += m.captured() == QLatin1String("HOST") ? host : QString::number(port);
            from = m.capturedEnd();
        }
        w = out + w.mid(from);
    }
    return words;
}

namespace {

QString text(const char* key, const char* fallback) {
    const QString v = settings().value(QLatin1String(key)).toString().trimmed();
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

int number(const char* key, int fallback, int low, int high) {
    bool ok = false;
    const int v = settings().value(QLatin1String(key)).toInt(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}

}  // namespace

QString ToolsSettings::puttyCommand() {
    return settings().value(QStringLiteral("PuttyCommand")).toString().trimmed();
}

QString ToolsSettings::terminalCommand() {
    return text("TerminalCommand", "x-terminal-emulator -e");
}

bool ToolsSettings::browseWithCredentials() {
    return settings().value(QStringLiteral("BrowseWithCredentials"), false).toBool();
}

void ToolsSettings::setPuttyCommand(const QString& command) {
    settings().setValue(QStringLiteral("PuttyCommand"), command.trimmed());
}

void ToolsSettings::setTerminalCommand(const QString& command) {
    settings().setValue(QStringLiteral("TerminalCommand"), command.trimmed());
}

void ToolsSettings::setBrowseWithCredentials(bool on) {
    settings().setValue(QStringLiteral("BrowseWithCredentials"), on);
}

QString ToolsSettings::defaultHost() {
    return text("ToolsDefaultHost", "www.wikipedia.org");
}

QString ToolsSettings::dnsResolver() {
    return text("DNSResolver", "9.9.9.9");
}

int ToolsSettings::dnsPort() {
    return number("DNSResolverPort", 53, 1, 65535);
}

int ToolsSettings::whoisPort() {
    return number("WhoisPort", 43, 1, 65535);
}

QString ToolsSettings::whoisFallbackServer() {
    return text("WhoisFallbackServer", "whois.iana.org");
}

int ToolsSettings::whoisTimeoutSeconds() {
    return number("WhoisTimeout", 15, 1, 300);
}

QString ToolsSettings::referenceListUrl(int whatDb) {
    switch (whatDb) {
    case 1:
        return text("URLIPv4AddressSpace", "https://www.iana.org/assignments/ipv4-address-space/ipv4-address-space.csv");
    case 2:
        return text("URLTldServList", "https://raw.githubusercontent.com/rfc1036/whois/next/tld_serv_list");
    case 3:
        return text("URLOui", "https://standards-oui.ieee.org/oui/oui.txt");
    default:
        return QString();
    }
}

qint64 ToolsSettings::downloadMaxBytes() {
    bool ok = false;
    const qint64 v = settings().value(QStringLiteral("DownloadMaxBytes")).toLongLong(&ok);
    return ok && v > 0 ? v : qint64(64) * 1024 * 1024;
}

void ToolsSettings::setValue(const QString& key, const QVariant& value) {
    settings().setValue(key, value);
}
