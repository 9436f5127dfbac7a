#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

// DNS record queries of any type against one resolver (ldns), for the SSH host's record list.
class DnsRecordQuery {
    Q_DECLARE_TR_FUNCTIONS(DnsRecordQuery)

public:
    struct Field {
        QString name;
        QString value;
    };
    struct Record {
        QString typeName;
        QList<Field> fields;
    };
    struct Response {
        int requestId = 0;
        int statusCode = 0;  // 0: answered; otherwise the transport failure or the response code
        QString error;
        QList<Record> records;
    };

    // The resource-record types 0 to 20, one after another.
    static constexpr int kFirstType = 0;
    static constexpr int kLastType = 20;

    // One query of `type` (class IN, recursion desired) for host at server:port, waiting at most
    // timeoutMs. The response's requestId is the type asked for.
    static Response query(const QString& server, int port, const QString& host, int type, int timeoutMs);

    // The name of a record type ("A", "MX", "TYPE0"...).
    static QString typeName(int type);
};
