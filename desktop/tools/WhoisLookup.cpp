#include "WhoisLookup.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

QString WhoisLookup::paddedPrefix(const QString& address) {
    return address.section(QLatin1Char('.'), 0, 0).rightJustified(3, QLatin1Char('0'));
}

QList<QStringList> WhoisLookup::parseCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            if (any || !field.isEmpty()) {
                row << field;
                rows << row;
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

QString WhoisLookup::serverForAddress(const QString& csvText, const QString& address) {
    const QList<QStringList> rows = parseCsv(csvText);
    if (rows.isEmpty()) {
        return QString();
    }
    const qsizetype prefixColumn = rows.first().indexOf(QStringLiteral("Prefix"));
    const qsizetype whoisColumn = rows.first().indexOf(QStringLiteral("WHOIS"));
    if (prefixColumn < 0 || whoisColumn < 0) {
        return QString();
    }
    const QString padded = paddedPrefix(address);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        if (row.value(prefixColumn).contains(padded)) {
            return row.value(whoisColumn).trimmed();
        }
    }
    return QString();
}

QString WhoisLookup::serverForDomain(const QString& listText, const QString& domain) {
    for (QString line : listText.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0) {
            continue;
        }
        if (domain.contains(line.left(tab))) {
            QString server = line.mid(tab + 1).remove(QStringLiteral("VERISIGN"));
            qsizetype from = 0;
            qsizetype to = server.size();
            auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
            while (from < to && blank(server.at(from))) {
                ++from;
            }
            while (to > from && blank(server.at(to - 1))) {
                --to;
            }
            return server.mid(from, to - from);
        }
    }
    return QString();
}

Result WhoisLookup::query(const QString& server, int port, const QString& query, int timeoutMs,
                          const std::atomic<bool>& cancelled, QString& answer) {
    QTcpSocket socket;
    QDeadlineTimer deadline(timeoutMs);
    const int slice = 100;
    socket.connectToHost(server, quint16(port));
    while (socket.state() != QAbstractSocket::ConnectedState) {
        if (cancelled) {
            return Result::failure(tr("Cancelled"));
        }
        if (deadline.hasExpired()) {
            return Result::failure(tr("Connection to %1:%2 timed out").arg(server).arg(port));
        }
        if (!socket.waitForConnected(slice) && socket.state() == QAbstractSocket::UnconnectedState) {
            return Result::failure(socket.errorString());
        }
    }
    socket.write((query + QStringLiteral("\r\n")).toUtf8());
    QByteArray bytes;
    while (true) {
        if (cancelled) {
            return Result::failure(tr("Cancelled"));
        }
        if (deadline.hasExpired()) {
            return Result::failure(tr("Read from %1:%2 timed out").arg(server).arg(port));
        }
        socket.waitForReadyRead(slice);
        bytes += socket.readAll();
        if (bytes.size() > 4 * 1024 * 1024) {
            return Result::failure(tr("The answer of %1 is too long").arg(server));
        }
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            bytes += socket.readAll();
            break;
        }
    }
    answer = QString::fromUtf8(bytes);
    return Result::success();
}
