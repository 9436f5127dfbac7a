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

    // Rolls back a journal left by a crash and removes one that is no longer hot. Call holding the file.
    Result recoverJournal();

private:
    struct PendingBackup {
        QString target;   // the stamped name
        QString pending;  // the copy until the put succeeds
    };
    Result prepareBackup(PendingBackup& backup);
    Result commitBackup(PendingBackup& backup);
    void discardBackup(PendingBackup& backup);
    Result checkIncoming(const QString& fileName);
    QString fail(const QString& message);
    QString withoutPaths(const QString& message) const;

    ServerContext& m_context;
};
