#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

#include "Result.h"

// Whois: the choice of the server from the reference lists, and the query itself (the whois protocol:
// the question and CR LF on a TCP connection, the answer until the server closes it).
class WhoisLookup {
    Q_DECLARE_TR_FUNCTIONS(WhoisLookup)

public:
    // An address's first number padded with zeros to three digits ("9" → "009").
    static QString paddedPrefix(const QString& address);
    // The WHOIS column of the first row of the address-space CSV whose Prefix holds the padded first
    // number; empty when no row does (or the columns are missing).
    static QString serverForAddress(const QString& csvText, const QString& address);
    // The server of the first line of the TLD list whose key occurs in the domain (case-sensitive),
    // "VERISIGN" removed and trimmed; empty when no key occurs.
    static QString serverForDomain(const QString& listText, const QString& domain);

    // Rows of a CSV text: "," between fields, '"' around fields (doubled inside), line breaks inside
    // quotes kept.
    static QList<QStringList> parseCsv(const QString& text);

    // Asks server:port about query; the whole answer as text. Stops early when `cancelled` turns true.
    static Result query(const QString& server, int port, const QString& query, int timeoutMs,
                        const std::atomic<bool>& cancelled, QString& answer);
};
