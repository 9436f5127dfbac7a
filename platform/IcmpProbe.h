#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// ICMP echo and hop probes for ping and traceroute.
// Echo uses an unprivileged ICMP datagram socket where the system allows it (net.ipv4.ping_group_range),
// else a raw socket (root or CAP_NET_RAW). Hop probes are UDP datagrams with a rising TTL whose ICMP
// answers come back on the socket's error queue, which needs no privilege at all.
// One object serves one thread; cancel() may be called from any thread.
class IcmpProbe {
public:
    enum class Status { Reply, TimedOut, Failed, Cancelled };

    struct Echo {
        Status status = Status::Failed;
        QString source;  // the address that answered
        int timeMs = 0;
        QString error;   // the reason of TimedOut and Failed
    };

    struct Hop {
        Status status = Status::Failed;
        QString address;  // the router (or the target) that answered
        int timeMs = -1;
        bool reached = false;  // the answer came from the target itself
        QString error;
    };

    IcmpProbe();
    ~IcmpProbe();
    IcmpProbe(const IcmpProbe&) = delete;
    IcmpProbe& operator=(const IcmpProbe&) = delete;

    // The IPv4 address of a host (dotted quad or a name for the system's resolver), or an error text.
    static bool resolve(const QString& host, QString& address, QString& error);

    // One echo request with `size` bytes of data to an IPv4 address, waiting at most timeoutMs.
    Echo echo(const QString& address, int size, int timeoutMs);
    // One UDP probe with the given TTL to an IPv4 address, waiting at most timeoutMs for its answer.
    Hop hop(const QString& address, int ttl, int timeoutMs);

    void cancel();
    bool cancelled() const { return m_cancelled.load(); }

private:
    bool openEcho(QString& error);
    // Waits until fd is readable (or has an error queued); false on time-out or cancel.
    bool waitFor(int fd, short events, qint64 deadlineMs, bool& cancelled) const;

    std::atomic<bool> m_cancelled{false};
    int m_wakeFd = -1;
    int m_echoFd = -1;
    bool m_raw = false;
    quint16 m_ident = 0;
    quint16 m_sequence = 0;
    quint16 m_udpPort = 33434;
};
