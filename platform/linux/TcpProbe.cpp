#include "TcpProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace {

struct Slot {
    int fd = -1;
    qsizetype index = 0;
    qint64 deadline = 0;
};

// Starts a non-blocking connect. Returns the finished attempt, or nullopt with `fd` set while it runs.
std::optional<TcpProbe::Attempt> startConnect(const QByteArray& address, quint16 port, int& fd) {
    sockaddr_storage addr{};
    std::memcpy(&addr, address.constData(), size_t(address.size()));
    if (addr.ss_family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(&addr)->sin_port = htons(port);
    } else {
        reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port = htons(port);
    }
    fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return TcpProbe::Attempt{TcpProbe::Outcome::Failed, errno};
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), socklen_t(address.size())) == 0) {
        ::close(fd);
        fd = -1;
        return TcpProbe::Attempt{TcpProbe::Outcome::Open, 0};
    }
    const int error = errno;
    if (error == EINPROGRESS) {
        return std::nullopt;
    }
    ::close(fd);
    fd = -1;
    return TcpProbe::Attempt{error == ECONNREFUSED ? TcpProbe::Outcome::Refused : TcpProbe::Outcome::Failed, error};
}

// The outcome of a connect that has signalled readiness.
TcpProbe::Attempt finishConnect(int fd) {
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        error = errno;
    }
    if (error == 0) {
        return {TcpProbe::Outcome::Open, 0};
    }
    return {error == ECONNREFUSED ? TcpProbe::Outcome::Refused : TcpProbe::Outcome::Failed, error};
}

}  // namespace

TcpProbe::TcpProbe() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TcpProbe::~TcpProbe() {
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

void TcpProbe::cancel() {
    m_cancelled.store(true);
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
    }
}

TcpProbe::Target TcpProbe::resolve(const QString& host) {
    Target target;
    const QByteArray name = host.toUtf8();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(name.constData(), nullptr, &hints, &list);
    if (rc != 0) {
        const bool notFound = rc == EAI_NONAME
#ifdef EAI_NODATA
                              || rc == EAI_NODATA
#endif
#ifdef EAI_ADDRFAMILY
                              || rc == EAI_ADDRFAMILY
#endif
            ;
        target.status = notFound ? Target::NotFound : Target::Failed;
        target.error = rc == EAI_SYSTEM ? QString::fromLocal8Bit(std::strerror(errno))
                                        : QString::fromLocal8Bit(::gai_strerror(rc));
        return target;
    }
    const addrinfo* chosen = nullptr;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            chosen = a;
            break;
        }
        if (!chosen && a->ai_family == AF_INET6) {
            chosen = a;
        }
    }
    if (chosen) {
        target.status = Target::Found;
        target.address = QByteArray(reinterpret_cast<const char*>(chosen->ai_addr), int(chosen->ai_addrlen));
    } else {
        target.status = Target::NotFound;
        target.error = QStringLiteral("No address for the host");
    }
    ::freeaddrinfo(list);
    return target;
}

bool TcpProbe::probe(const Target& target, const QList<quint16>& ports, int parallel, int timeoutMs,
                     const std::function<void(qsizetype, const Attempt&)>& report,
                     const std::function<void()>& waiting) {
    const int width = qBound(1, parallel, 1024);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::optional<Attempt>> done(size_t(ports.size()));
    std::vector<Slot> inFlight;
    inFlight.reserve(size_t(width));
    std::vector<pollfd> fds;
    qsizetype next = 0;      // the next port to start
    qsizetype reported = 0;  // ports reported so far (in order)
    bool cancelledNow = false;

    auto flushInOrder = [&] {
        while (reported < ports.size() && done[size_t(reported)]) {
            report(reported, *done[size_t(reported)]);
            done[size_t(reported)].reset();
            ++reported;
        }
    };

    while (reported < ports.size()) {
        if (m_cancelled.load()) {
            cancelledNow = true;
            break;
        }
        // Fill the window. A port cannot start further ahead than `width` past the first unreported one,
        // so the answers kept for ordering stay few.
        while (next < ports.size() && int(inFlight.size()) < width && next - reported < qsizetype(width)) {
            int fd = -1;
            const std::optional<Attempt> now = startConnect(target.address, ports[next], fd);
            if (now) {
                if ((now->error == EMFILE || now->error == ENFILE) && !inFlight.empty()) {
                    break;  // out of descriptors: wait for the attempts in flight first
                }
                done[size_t(next)] = *now;
            } else {
                inFlight.push_back({fd, next, clock.elapsed() + timeoutMs});
            }
            ++next;
        }
        flushInOrder();
        if (inFlight.empty()) {
            continue;
        }
        // Wait for the first answer, the first deadline, or a cancel.
        qint64 firstDeadline = inFlight.front().deadline;
        fds.clear();
        for (const Slot& s : inFlight) {
            fds.push_back({s.fd, POLLOUT, 0});
            firstDeadline = qMin(firstDeadline, s.deadline);
        }
        fds.push_back({m_wakeFd, POLLIN, 0});
        const qint64 wait = qMax<qint64>(0, firstDeadline - clock.elapsed());
        if (waiting && wait > 0) {
            waiting();
        }
        const int n = ::poll(fds.data(), nfds_t(fds.size()), int(qMin<qint64>(wait, 60000)));
        if (n < 0 && errno != EINTR) {
            const int error = errno;
            for (const Slot& s : inFlight) {
                ::close(s.fd);
                done[size_t(s.index)] = Attempt{Outcome::Failed, error};
            }
            inFlight.clear();
            continue;
        }
        const qint64 now = clock.elapsed();
        std::vector<Slot> still;
        still.reserve(inFlight.size());
        for (size_t i = 0; i < inFlight.size(); ++i) {
            const Slot& s = inFlight[i];
            if (n > 0 && fds[i].revents != 0) {
                done[size_t(s.index)] = finishConnect(s.fd);
                ::close(s.fd);
            } else if (now >= s.deadline) {
                done[size_t(s.index)] = Attempt{Outcome::TimedOut, ETIMEDOUT};
                ::close(s.fd);
            } else {
                still.push_back(s);
            }
        }
        inFlight.swap(still);
    }
    for (const Slot& s : inFlight) {
        ::close(s.fd);
    }
    return !cancelledNow;
}

TcpProbe::Attempt TcpProbe::probeOne(const Target& target, quint16 port, int timeoutMs) {
    Attempt result{Outcome::Cancelled, 0};
    probe(target, {port}, 1, timeoutMs, [&](qsizetype, const Attempt& a) { result = a; });
    return result;
}

QString TcpProbe::errorText(const Attempt& attempt) {
    switch (attempt.outcome) {
        case Outcome::Open:
            return QString();
        case Outcome::TimedOut:
            return QString::fromLocal8Bit(std::strerror(ETIMEDOUT));
        case Outcome::Cancelled:
            return QStringLiteral("Cancelled");
        case Outcome::Refused:
        case Outcome::Failed:
            break;
    }
    return QString::fromLocal8Bit(std::strerror(attempt.error ? attempt.error : EIO));
}
