#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// TCP connection attempts for the port scanner and the quick port check: a host name looked up once,
// then one connection attempt per port, each bounded by a time-out. An established connection is closed
// again at once. One object serves one thread; cancel() may be called from any thread.
class TcpProbe {
public:
    struct Target {
        enum Status { Found, NotFound, Failed };
        Status status = Failed;
        QString error;       // the resolver's text when the host was not found or the lookup failed
        QByteArray address;  // the socket address to connect to (IPv4 preferred)
    };

    enum class Outcome { Open, Refused, TimedOut, Failed, Cancelled };
    struct Attempt {
        Outcome outcome = Outcome::Failed;
        int error = 0;  // the system's error number for Refused and Failed
    };

    TcpProbe();
    ~TcpProbe();
    TcpProbe(const TcpProbe&) = delete;
    TcpProbe& operator=(const TcpProbe&) = delete;

    // Looks the host up with the system's resolver (a dotted IPv4 address needs no lookup).
    static Target resolve(const QString& host);

    // Attempts a connection to every port of the target, at most `parallel` at a time, each allowed
    // `timeoutMs` from its start. Reports each port once, in the order of `ports`, through `report`
    // (called on this thread). `waiting` (optional) is called before the thread blocks for an answer.
    // Returns false when cancelled: the attempts in flight are abandoned and not reported.
    bool probe(const Target& target, const QList<quint16>& ports, int parallel, int timeoutMs,
               const std::function<void(qsizetype index, const Attempt& attempt)>& report,
               const std::function<void()>& waiting = {});

    // One port; Cancelled when cancel() came first.
    Attempt probeOne(const Target& target, quint16 port, int timeoutMs);

    // Makes a running probe() return at once, and every later one too.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }

    // "Connection refused", "Connection timed out"…: the text for a failed attempt.
    static QString errorText(const Attempt& attempt);

private:
    std::atomic<bool> m_cancelled{false};
    int m_wakeFd = -1;
};
