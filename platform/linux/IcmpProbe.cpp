#include "IcmpProbe.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>

namespace {

quint16 checksum(const unsigned char* data, size_t length) {
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2) {
        sum += quint32(data[i]) << 8 | data[i + 1];
    }
    if (length % 2) {
        sum += quint32(data[length - 1]) << 8;
    }
    while (sum >> 16) {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    return quint16(~sum);
}

bool toSockaddr(const QString& address, sockaddr_in& out) {
    std::memset(&out, 0, sizeof(out));
    out.sin_family = AF_INET;
    return ::inet_pton(AF_INET, address.toLatin1().constData(), &out.sin_addr) == 1;
}

QString addressText(const in_addr& a) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof(text));
    return QString::fromLatin1(text);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString unreachableText(int code) {
    switch (code) {
    case ICMP_NET_UNREACH: return QStringLiteral("Destination net unreachable");
    case ICMP_HOST_UNREACH: return QStringLiteral("Destination host unreachable");
    case ICMP_PROT_UNREACH: return QStringLiteral("Destination protocol unreachable");
    case ICMP_PORT_UNREACH: return QStringLiteral("Destination port unreachable");
    default: return QStringLiteral("Destination unreachable (code %1)").arg(code);
    }
}

QString timedOutText(int timeoutMs) {
    return QStringLiteral("Request timed out: no reply within %1 ms").arg(timeoutMs);
}

// Reads one entry of the socket's error queue: the ICMP message that answered, and who sent it.
bool readErrorQueue(int fd, sock_extended_err& error, in_addr& offender) {
    char data[512];
    char control[512];
    iovec iov{data, sizeof(data)};
    sockaddr_in peer{};
    msghdr msg{};
    msg.msg_name = &peer;
    msg.msg_namelen = sizeof(peer);
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    if (::recvmsg(fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) {
        return false;
    }
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_IP && c->cmsg_type == IP_RECVERR) {
            std::memcpy(&error, CMSG_DATA(c), sizeof(error));
            const auto* from = reinterpret_cast<const sockaddr_in*>(SO_EE_OFFENDER(
                reinterpret_cast<sock_extended_err*>(CMSG_DATA(c))));
            offender = from->sin_family == AF_INET ? from->sin_addr : peer.sin_addr;
            return true;
        }
    }
    return false;
}

}  // namespace

IcmpProbe::IcmpProbe() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    m_ident = quint16((::getpid() * 7919 + reinterpret_cast<quintptr>(this)) & 0xffff);
}

IcmpProbe::~IcmpProbe() {
    if (m_echoFd >= 0) {
        ::close(m_echoFd);
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

void IcmpProbe::cancel() {
    m_cancelled = true;
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
    }
}

bool IcmpProbe::resolve(const QString& host, QString& address, QString& error) {
    sockaddr_in direct{};
    if (toSockaddr(host, direct)) {
        address = host;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        error = rc == EAI_SYSTEM ? systemError(errno) : QString::fromLocal8Bit(::gai_strerror(rc));
        return false;
    }
    address = addressText(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr);
    ::freeaddrinfo(found);
    return true;
}

bool IcmpProbe::openEcho(QString& error) {
    if (m_echoFd >= 0) {
        return true;
    }
    m_echoFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    m_raw = false;
    if (m_echoFd < 0) {
        const int dgramError = errno;
        m_echoFd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        m_raw = true;
        if (m_echoFd < 0) {
            error = QStringLiteral("Cannot open an ICMP socket (%1): allow this user's group in "
                                   "net.ipv4.ping_group_range or give the program CAP_NET_RAW")
                        .arg(systemError(dgramError));
            return false;
        }
    }
    const int on = 1;
    ::setsockopt(m_echoFd, SOL_IP, IP_RECVERR, &on, sizeof(on));
    return true;
}

bool IcmpProbe::waitFor(int fd, short events, qint64 deadlineMs, bool& cancelled) const {
    QElapsedTimer clock;
    clock.start();
    cancelled = false;
    while (true) {
        if (m_cancelled) {
            cancelled = true;
            return false;
        }
        const qint64 left = deadlineMs - clock.elapsed();
        if (left <= 0) {
            return false;
        }
        pollfd fds[2] = {{fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        const int n = ::poll(fds, 2, int(left));
        if (n < 0 && errno != EINTR) {
            return false;
        }
        if (n > 0 && fds[0].revents) {
            return true;
        }
    }
}

IcmpProbe::Echo IcmpProbe::echo(const QString& address, int size, int timeoutMs) {
    Echo result;
    sockaddr_in to{};
    if (!toSockaddr(address, to)) {
        result.error = QStringLiteral("Not an IPv4 address: %1").arg(address);
        return result;
    }
    if (!openEcho(result.error)) {
        return result;
    }
    // Drop what an earlier, timed-out request may have left behind.
    char drain[2048];
    while (::recv(m_echoFd, drain, sizeof(drain), MSG_DONTWAIT) > 0) {
    }
    sock_extended_err stale{};
    in_addr staleFrom{};
    while (readErrorQueue(m_echoFd, stale, staleFrom)) {
    }

    const quint16 sequence = ++m_sequence;
    QByteArray packet(int(sizeof(icmphdr)) + size, '\0');
    auto* header = reinterpret_cast<icmphdr*>(packet.data());
    header->type = ICMP_ECHO;
    header->code = 0;
    header->un.echo.id = htons(m_ident);
    header->un.echo.sequence = htons(sequence);
    for (int i = 0; i < size; ++i) {
        packet[int(sizeof(icmphdr)) + i] = char('a' + i % 23);
    }
    header->checksum = htons(checksum(reinterpret_cast<const unsigned char*>(packet.constData()), size_t(packet.size())));

    QElapsedTimer clock;
    clock.start();
    if (::sendto(m_echoFd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof(to)) < 0) {
        result.error = systemError(errno);
        return result;
    }
    while (true) {
        bool cancelled = false;
        if (!waitFor(m_echoFd, POLLIN, timeoutMs - clock.elapsed(), cancelled)) {
            result.status = cancelled ? Status::Cancelled : Status::TimedOut;
            result.error = cancelled ? QStringLiteral("Cancelled") : timedOutText(timeoutMs);
            return result;
        }
        sock_extended_err error{};
        in_addr offender{};
        if (readErrorQueue(m_echoFd, error, offender)) {
            if (error.ee_origin == SO_EE_ORIGIN_ICMP && error.ee_type == ICMP_DEST_UNREACH) {
                result.error = unreachableText(error.ee_code) + QStringLiteral(" (from %1)").arg(addressText(offender));
            } else if (error.ee_origin == SO_EE_ORIGIN_ICMP && error.ee_type == ICMP_TIME_EXCEEDED) {
                result.error = QStringLiteral("TTL expired in transit (from %1)").arg(addressText(offender));
            } else {
                result.error = systemError(int(error.ee_errno));
            }
            return result;
        }
        unsigned char buffer[4096];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t n =
            ::recvfrom(m_echoFd, buffer, sizeof(buffer), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            result.error = systemError(errno);
            return result;
        }
        size_t offset = 0;
        if (m_raw) {
            if (n < ssize_t(sizeof(iphdr))) {
                continue;
            }
            offset = size_t(reinterpret_cast<const iphdr*>(buffer)->ihl) * 4;
        }
        if (size_t(n) < offset + sizeof(icmphdr)) {
            continue;
        }
        const auto* reply = reinterpret_cast<const icmphdr*>(buffer + offset);
        if (reply->type == ICMP_ECHOREPLY && ntohs(reply->un.echo.sequence) == sequence &&
            (!m_raw || ntohs(reply->un.echo.id) == m_ident)) {
            result.status = Status::Reply;
            result.source = addressText(from.sin_addr);
            result.timeMs = int(clock.elapsed());
            return result;
        }
        if (m_raw && (reply->type == ICMP_DEST_UNREACH || reply->type == ICMP_TIME_EXCEEDED)) {
            // The answer quotes our request: IP header, then the first 8 bytes of our ICMP message.
            const size_t inner = offset + sizeof(icmphdr);
            if (size_t(n) >= inner + sizeof(iphdr)) {
                const size_t quoted = inner + size_t(reinterpret_cast<const iphdr*>(buffer + inner)->ihl) * 4;
                if (size_t(n) >= quoted + sizeof(icmphdr)) {
                    const auto* ours = reinterpret_cast<const icmphdr*>(buffer + quoted);
                    if (ours->type == ICMP_ECHO && ntohs(ours->un.echo.id) == m_ident &&
                        ntohs(ours->un.echo.sequence) == sequence) {
                        result.error = (reply->type == ICMP_DEST_UNREACH
                                            ? unreachableText(reply->code)
                                            : QStringLiteral("TTL expired in transit")) +
                                       QStringLiteral(" (from %1)").arg(addressText(from.sin_addr));
                        return result;
                    }
                }
            }
        }
    }
}

IcmpProbe::Hop IcmpProbe::hop(const QString& address, int ttl, int timeoutMs) {
    Hop result;
    sockaddr_in to{};
    if (!toSockaddr(address, to)) {
        result.error = QStringLiteral("Not an IPv4 address: %1").arg(address);
        return result;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        result.error = systemError(errno);
        return result;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_IP, IP_RECVERR, &on, sizeof(on));
    ::setsockopt(fd, SOL_IP, IP_TTL, &ttl, sizeof(ttl));
    // A fresh port for every probe, in the range traceroutes use, so late answers cannot be mistaken.
    m_udpPort = quint16(m_udpPort >= 33534 ? 33434 : m_udpPort + 1);
    to.sin_port = htons(m_udpPort);
    const QByteArray payload(32, '@');
    QElapsedTimer clock;
    clock.start();
    if (::sendto(fd, payload.constData(), size_t(payload.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) < 0) {
        result.error = systemError(errno);
        ::close(fd);
        return result;
    }
    while (true) {
        bool cancelled = false;
        if (!waitFor(fd, POLLIN | POLLERR, timeoutMs - clock.elapsed(), cancelled)) {
            result.status = cancelled ? Status::Cancelled : Status::TimedOut;
            break;
        }
        sock_extended_err error{};
        in_addr offender{};
        if (readErrorQueue(fd, error, offender)) {
            result.timeMs = int(clock.elapsed());
            result.address = addressText(offender);
            if (error.ee_origin == SO_EE_ORIGIN_ICMP) {
                result.status = Status::Reply;
                result.reached = error.ee_type == ICMP_DEST_UNREACH;
            } else {
                result.error = systemError(int(error.ee_errno));
                result.timeMs = -1;
            }
            break;
        }
        char buffer[512];
        if (::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) >= 0) {
            // Something on that port answered in UDP: the target was reached.
            result.status = Status::Reply;
            result.timeMs = int(clock.elapsed());
            result.address = address;
            result.reached = true;
            break;
        }
    }
    ::close(fd);
    return result;
}
