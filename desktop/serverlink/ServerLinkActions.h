#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>

#include "BackgroundCall.h"
#include "Clock.h"
#include "Result.h"
#include "ServerConnection.h"

class DataPacket;
class TDMData;

// The four exchanges with TarnwickServer, after the user confirmed: fetch the server's database file and
// make it the local one, send the local file, fetch the server's tunnels with their logins and load them
// into the local database, send the local tunnels with their logins. No window code: the commands
// (ServerLinkCommands) ask, and show what each action returns.
//
// Server calls run off the calling thread (BackgroundCall) while the local database stays open; it is
// closed only for the short local steps (reading the file to send, backup and replacement). Running
// tunnels are left alone.
class ServerLinkActions {
    Q_DECLARE_TR_FUNCTIONS(ServerLinkActions)

public:
    struct Hooks {
        // Around every close and reopen of the local database.
        std::function<void()> beforeDatabaseClosed;
        std::function<void()> afterDatabaseReopened;
        // The tunnel list is read again from the local database and the running marks re-applied.
        std::function<void()> reloadTunnels;
    };

    struct Outcome {
        enum class Kind {
            Done,         // the action completed; the caller shows its success message
            ServerError,  // the server reported a failure: shown as an error
            Failed,       // the action failed on this side or on the wire: text shown as information
        };
        Kind kind = Kind::Done;
        QString text;
        bool done() const { return kind == Kind::Done; }
    };

    using CallRunner = std::function<ServerAnswer(BackgroundCall::Work)>;

    explicit ServerLinkActions(TDMData& data, Hooks hooks = {});

    // Replaces how blocking calls are run (default: BackgroundCall::run).
    void setCallRunner(CallRunner runner) { m_runner = std::move(runner); }
    void setClock(const Clock* clock) { m_clock = clock; }

    // Reads the server's address and credentials from servconfig and checks that the server accepts them,
    // over TLS unless "Use TLS" is off. On failure the text says why (the caller shows it after the
    // not-connected message).
    Result CheckAndConnect();
    const ServerConnection& connection() const { return m_connection; }
    // After CheckAndConnect failed because the server's certificate is not accepted yet: its address and
    // fingerprint (empty otherwise). acceptCertificate() pins exactly that certificate for that address.
    const QString& unknownCertificate() const { return m_unknownCertificate; }
    const QString& unknownCertificateAddress() const { return m_unknownAddress; }
    void acceptCertificate();

    // The four actions; CheckAndConnect must have succeeded.
    Outcome GetDatabase();
    Outcome PutDatabase();
    Outcome GetTunnelsTLogins();
    Outcome PutTunnelsTLogins();

    // The backup taken by the last action that replaced local data (empty when none was taken).
    const QString& lastBackup() const { return m_lastBackup; }

private:
    ServerAnswer call(const QString& method, const QByteArray& body = QByteArray(),
                      const char* contentType = "application/octet-stream");
    void closeDatabase();
    Result reopenDatabase();
    // Closes the local database, copies it to a backup, runs replace (may be empty), and opens it again.
    Result backupAndReplace(const std::function<Result()>& replace);
    void reloadTunnels();
    const Clock& clock() const { return m_clock ? *m_clock : Clock::current(); }

    static Outcome failed(const QString& text) { return {Outcome::Kind::Failed, text}; }
    static Outcome serverError(const QString& text) { return {Outcome::Kind::ServerError, text}; }
    // The answer of a method with a string result: Done for an empty result.
    static Outcome stringResult(const ServerAnswer& answer);

    TDMData& m_data;
    Hooks m_hooks;
    CallRunner m_runner;
    const Clock* m_clock = nullptr;
    ServerConnection m_connection;
    QString m_unknownCertificate;
    QString m_unknownAddress;
    QString m_lastBackup;
};
