#pragma once

#include <QByteArray>
#include <QString>

#include "Result.h"

class DataPacket;
class ServerContext;

// TServerMethodsTarnwick: the remote methods. The methods with a string result never fail outward: they
// answer an empty text on success and the error's text otherwise (also written to the file log).
// All access to the database file goes through the context's lock.
class ServerMethodsTarnwick {
public:
    explicit ServerMethodsTarnwick(ServerContext& context) : m_context(context) {}

    // DSAuthenticationManager1UserAuthenticate: true when a servconfig row of the server's database has
    // this user and password.
    bool UserAuthenticate(const QString& user, const QString& password);

    // The whole database file; a failure is the caller's error.
    Result GetDatabase(QByteArray& out);
    QString PutDatabase(const QByteArray& str);
    // Fills the two packets; on failure the ones not produced stay empty (nullptr-free: check `produced`).
    QString GetTunnelsTLogins(DataPacket& tarnwick, DataPacket& tlogins, int* produced);
    // The request document holding the two packets ("tarnwick" and "passwords").
    QString PutTunnelsTLogins(const QByteArray& request);

    static QString EchoString(const QString& value) { return value; }
    static QString ReverseString(const QString& value);

    // "tarnwick/tarnwick_" + stamp + ".abs" beside the database file.
    static QString backupPath(const QString& databaseName, const QString& stamp);

private:
    Result makeBackup();
    Result recoverJournal();
    QString fail(const QString& message);

    ServerContext& m_context;
};
