#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "Result.h"

struct MHD_Daemon;
struct MHD_Connection;
class ServerContext;

// The wire side of the server: HTTP/1.1 (or HTTPS) on the configured address and port, one method per
// "POST /TServerMethodsTarnwick/<Method>", Basic credentials checked on every request before its body is
// read. Connections are served by a small pool of event-loop threads, so a slow or idle client holds a
// connection slot, never a thread. Every request is bounded: header bytes (the per-connection memory), body
// bytes however they are framed, the time to send the headers and the whole request, and the idle time of
// a kept-alive connection.
class HttpFrontend {
public:
    explicit HttpFrontend(ServerContext& context);
    ~HttpFrontend();

    // Opens the listening port and starts serving.
    Result start();
    // Closes the port and every connection; returns once the requests being answered are done.
    void stop();
    bool isListening() const { return m_daemon != nullptr; }
    // The PEM certificate and key served when the INI asks for TLS.
    void setTls(const QByteArray& certificatePem, const QByteArray& keyPem);

    // One open connection, watched for its deadlines.
    struct Connection {
        int fd = -1;
        std::atomic<qint64> requestStartMs{0};  // when the current request began (0: answering)
        std::atomic<bool> headersDone{false};
        std::atomic<bool> cut{false};
        std::atomic<bool> answering{false};  // a method runs or its answer is being sent
    };

private:
    void watch();
    struct Call;
    // The library's MHD_Result values.
    int begin(MHD_Connection* connection, const char* url, const char* method, void** requestContext);
    int serve(MHD_Connection* connection, Call& call);
    static QString peerAddress(MHD_Connection* connection);

    ServerContext& m_context;
    MHD_Daemon* m_daemon = nullptr;
    QByteArray m_certificate;
    QByteArray m_key;

    std::mutex m_mutex;  // guards m_connections and the watchdog's wake-up
    std::condition_variable m_wake;
    std::unordered_set<Connection*> m_connections;
    bool m_watching = false;
    std::atomic<int> m_executing{0};  // methods running now
    std::thread m_watchdog;

    friend struct FrontendCallbacks;
};
