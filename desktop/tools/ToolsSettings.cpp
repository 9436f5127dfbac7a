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
    return settings().value(QLatin1String(kRdpCommandKey), QStringLiteral("xfreerdp /v:HOST:PORT")).toString();
}

void ToolsSettings::setRdpCommand(const QString& command) {
    settings().setValue(QLatin1String(kRdpCommandKey), command);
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
