#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "Result.h"

struct ServconfRecord;

// What came back from one server call.
struct ServerAnswer {
    int status = 0;          // HTTP status; 0 when the call failed on the wire
    QByteArray body;         // the answer's body
    QString transportError;  // why the call failed on the wire (status 0)

    // Over TLS: what the certificate check found when the call failed because of it.
    enum class Certificate {
        Accepted,  // the pinned certificate was presented (or the call was plain, or no certificate came)
        Unknown,   // no certificate is pinned for the address yet: the call was stopped after the handshake
        Changed,   // another certificate than the pinned one was presented: refused
    };
    Certificate certificate = Certificate::Accepted;
    QString presentedCertificate;  // SHA-256 fingerprint of the certificate the server presented

    bool delivered() const { return status != 0; }
    QString text() const { return QString::fromUtf8(body); }
    // A method's string result: the body of a 200 answer. For anything else, the failure's text.
    QString failureText() const;
};

// The connection to TarnwickServer: address, credentials and time-outs. Every method is one HTTP POST to
// /TServerMethodsTarnwick/<Method> with Basic credentials (see docs/protocol.md). A value type: a copy
// may be handed to a worker thread, and call() may run on any thread.
//
// Over TLS the server's certificate is trusted by its pinned SHA-256 fingerprint (trust on first use, like
// SSH host keys; the server's certificate is usually self-signed). The fingerprint is compared during the
// handshake, so not a byte of the request (credentials included) leaves before the server has shown the
// pinned certificate. Without a pin every call stops after the handshake and reports what was presented.
// A TLS connection never falls back to plain HTTP.
class ServerConnection {
    Q_DECLARE_TR_FUNCTIONS(ServerConnection)

public:
    static constexpr int kDefaultPort = 21200;

    ServerConnection() = default;
    ServerConnection(const QString& host, int port, const QString& user, const QString& password);

    // Takes the address and credentials from a servconfig row: a trailing-blank-padded host is trimmed, an
    // empty port means the usual port. Fails for an empty or malformed host and a port out of range.
    static Result fromServconf(const ServconfRecord& config, ServerConnection& out);

    void setTimeouts(int connectSeconds, int transferSeconds);
    // TLS on or off, and the fingerprint of the certificate accepted for this server (empty: none yet).
    void setTls(bool useTls, const QString& pinnedCertificate);
    bool useTls() const { return m_useTls; }
    const QString& pinnedCertificate() const { return m_pinnedCertificate; }

    // A SHA-256 digest as the server logs it: upper-case hex bytes joined by ":".
    static QString fingerprintText(const QByteArray& digest);

    const QString& host() const { return m_host; }
    int port() const { return m_port; }
    QString address() const;

    // Calls one method and waits for its answer (bounded by the time-outs).
    ServerAnswer call(const QString& method, const QByteArray& body = QByteArray(),
                      const char* contentType = "application/octet-stream") const;

private:
    QString m_host;
    int m_port = kDefaultPort;
    QString m_user;
    QString m_password;
    int m_connectSeconds = 10;
    int m_transferSeconds = 120;
    bool m_useTls = false;
    QString m_pinnedCertificate;
};
