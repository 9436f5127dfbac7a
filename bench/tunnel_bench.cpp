// Helper program of bench/tunnel.sh: runs tunnels of the engine, a local echo server, and the clients
// that measure them. Everything stays on 127.0.0.1.
//
//   tunnel_bench serve SSHPORT DESTPORT LOCALPORT [COUNT]   run COUNT tunnels on LOCALPORT.. until stdin ends;
//                                                           prints "ready RSS_BEFORE_KIB RSS_AFTER_KIB"
//   tunnel_bench echo                                       echo server; prints its port, ends with stdin
//   tunnel_bench concurrent PORT CONNECTIONS BYTES          prints seconds; fails unless every byte came back
//   tunnel_bench source                                     server sending to each connection until it closes;
//                                                           prints its port, ends with stdin
//   tunnel_bench download PORT CONNECTIONS BYTES            reads BYTES on each connection, checks them, closes;
//                                                           prints seconds
//   tunnel_bench latency PORT COUNT                         prints the median connect-echo-close in microseconds
//   tunnel_bench freeports COUNT                            prints COUNT distinct free local ports
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EchoServer.h"
#include "HostKeyStore.h"
#include "SshForward.h"

namespace {

using Clock = std::chrono::steady_clock;

long rssKib() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

void waitForStdinEnd() {
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

int connectTo(int port, bool nonblocking) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    timeval tv{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    if (nonblocking)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

int serve(int sshPort, int destPort, int localPort, int count) {
    QTemporaryDir keys;
    HostKeyStore store(keys.path());
    const QString user = qEnvironmentVariable("TARNWICK_TEST_SSH_USER", QStringLiteral("tarnwicktest"));
    // bench/tunnel.sh passes the test account's password (made per machine by scripts/test-setup.sh).
    const QString password = qEnvironmentVariable("TARNWICK_TEST_SSH_PASSWORD");
    const long before = rssKib();
    std::vector<std::unique_ptr<SshForward>> forwards;
    for (int i = 0; i < count; ++i) {
        ForwardSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = sshPort;
        s.user = user;
        s.password = password;
        s.localPort = localPort ? localPort + i : 0;  // 0: any free port
        s.destHost = QStringLiteral("127.0.0.1");
        s.destPort = destPort;
        // 1 keeps every connection on one session (to compare with the extra sessions of a busy forward).
        s.maxSessions = qEnvironmentVariableIntValue("TUNNEL_BENCH_MAX_SESSIONS");
        auto f = std::make_unique<SshForward>(s);
        Result r = f->connectSession([&](const QString& host, ssh_key key) {
            return store.verify(host, key, [](const QString&) { return true; });
        });
        if (r)
            r = f->listen();
        if (r)
            r = f->startRelay();
        if (!r) {
            std::cerr << "tunnel " << i << ": " << r.error().toStdString() << std::endl;
            return 1;
        }
        forwards.push_back(std::move(f));
    }
    std::cout << "ready " << before << ' ' << rssKib() << std::endl;
    waitForStdinEnd();
    forwards.clear();
    return 0;
}

int echo() {
    EchoServer server;
    std::cout << server.port() << std::endl;
    waitForStdinEnd();
    return 0;
}

// What the source sends: byte n of a connection is n & 0xff, so a block of the pattern can be compared
// with one memcmp at any offset.
const std::vector<char>& sourcePattern() {
    static const std::vector<char> pattern = [] {
        std::vector<char> p(65536 + 256);
        for (size_t i = 0; i < p.size(); ++i) p[i] = char(i & 0xff);
        return p;
    }();
    return pattern;
}

int source() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listener, 64) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::cerr << "source: cannot listen: " << std::strerror(errno) << std::endl;
        return 1;
    }
    std::cout << ntohs(addr.sin_port) << std::endl;
    std::thread([listener] {
        for (;;) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            std::thread([fd] {
                const std::vector<char>& p = sourcePattern();
                long sent = 0;
                for (;;) {
                    const ssize_t n = ::send(fd, p.data() + (sent & 0xff), 65536, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += n;
                }
                ::close(fd);
            }).detach();
        }
    }).detach();
    waitForStdinEnd();
    return 0;
}

int download(int port, int connections, long bytes) {
    const auto start = Clock::now();
    std::vector<int> fds;
    std::vector<long> got(size_t(connections), 0);
    for (int i = 0; i < connections; ++i) {
        const int fd = connectTo(port, true);
        if (fd < 0) {
            std::cerr << "connection " << i << ": connect failed: " << std::strerror(errno) << std::endl;
            return 1;
        }
        fds.push_back(fd);
    }
    const std::vector<char>& pattern = sourcePattern();
    std::vector<char> in(65536);
    int open = connections;
    std::vector<pollfd> p(fds.size());
    while (open > 0) {
        for (size_t i = 0; i < fds.size(); ++i) p[i] = {fds[i], short(fds[i] < 0 ? 0 : POLLIN), 0};
        if (::poll(p.data(), p.size(), 30000) <= 0) {
            std::cerr << "stalled: nothing came for 30 s on " << open << " open connections" << std::endl;
            return 1;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0 || !p[i].revents)
                continue;
            const ssize_t n = ::recv(fds[i], in.data(), size_t(std::min<long>(long(in.size()), bytes - got[i])), 0);
            if (n > 0) {
                if (std::memcmp(in.data(), pattern.data() + (got[i] & 0xff), size_t(n)) != 0) {
                    std::cerr << "connection " << i << ": corrupted after " << got[i] << " bytes" << std::endl;
                    return 1;
                }
                got[i] += n;
                if (got[i] == bytes) {
                    ::close(fds[i]);
                    fds[i] = -1;
                    --open;
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                std::cerr << "connection " << i << ": ended after " << got[i] << " of " << bytes << " bytes" << std::endl;
                return 1;
            }
        }
    }
    std::printf("%.3f\n", std::chrono::duration<double>(Clock::now() - start).count());
    return 0;
}

int concurrent(int port, int connections, long bytes) {
    struct Conn {
        int fd;
        long sent = 0, received = 0;
        bool shut = false, bad = false;
    };
    auto pattern = [](long pos, int id) { return char((pos * 131 + id * 7) & 0xff); };
    std::vector<char> chunk(65536), in(65536);
    const auto start = Clock::now();
    std::vector<Conn> conns;
    for (int i = 0; i < connections; ++i) {
        const int fd = connectTo(port, true);
        if (fd < 0) {
            std::cerr << "connection " << i << ": connect failed: " << std::strerror(errno) << std::endl;
            return 1;
        }
        conns.push_back({fd});
    }
    int open = connections;
    std::vector<pollfd> fds(conns.size());
    while (open > 0) {
        for (size_t i = 0; i < conns.size(); ++i) {
            const Conn& c = conns[i];
            const short ev = c.fd < 0 ? 0 : short(POLLIN | (c.sent < bytes ? POLLOUT : 0));
            fds[i] = {ev ? c.fd : -1, ev, 0};
        }
        if (::poll(fds.data(), fds.size(), 30000) <= 0) {
            std::cerr << "stalled: nothing moved for 30 s on " << open << " open connections" << std::endl;
            return 1;
        }
        for (size_t i = 0; i < conns.size(); ++i) {
            Conn& c = conns[i];
            if (c.fd < 0 || !fds[i].revents)
                continue;
            if (c.sent < bytes && (fds[i].revents & POLLOUT)) {
                const long n = std::min<long>(long(chunk.size()), bytes - c.sent);
                for (long k = 0; k < n; ++k) chunk[size_t(k)] = pattern(c.sent + k, int(i));
                const ssize_t w = ::send(c.fd, chunk.data(), size_t(n), MSG_NOSIGNAL);
                if (w > 0)
                    c.sent += w;
                if (c.sent == bytes && !c.shut) {
                    ::shutdown(c.fd, SHUT_WR);
                    c.shut = true;
                }
            }
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t r = ::recv(c.fd, in.data(), in.size(), 0);
                if (r > 0) {
                    for (ssize_t k = 0; k < r; ++k) {
                        if (in[size_t(k)] != pattern(c.received + k, int(i)))
                            c.bad = true;
                    }
                    c.received += r;
                } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                    if (c.received != bytes || c.bad) {
                        std::cerr << "connection " << i << ": " << c.received << " of " << bytes
                                  << (c.bad ? " bytes, corrupted" : " bytes") << std::endl;
                        return 1;
                    }
                    ::close(c.fd);
                    c.fd = -1;
                    --open;
                }
            }
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.3f\n", seconds);
    return 0;
}

int latency(int port, int count) {
    std::vector<double> micros;
    char out[64], in[64];
    std::fill(std::begin(out), std::end(out), 'x');
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const int fd = connectTo(port, false);
        if (fd < 0) {
            std::cerr << "connection " << i << ": connect failed: " << std::strerror(errno) << std::endl;
            return 1;
        }
        if (::send(fd, out, sizeof(out), MSG_NOSIGNAL) != ssize_t(sizeof(out))) {
            std::cerr << "connection " << i << ": send failed: " << std::strerror(errno) << std::endl;
            ::close(fd);
            return 1;
        }
        size_t got = 0;
        while (got < sizeof(in)) {
            const ssize_t r = ::recv(fd, in + got, sizeof(in) - got, 0);
            if (r <= 0) {
                std::cerr << "connection " << i << ": "
                          << (r == 0 ? "closed after " + std::to_string(got) + " of 64 bytes" : std::strerror(errno))
                          << std::endl;
                ::close(fd);
                return 1;
            }
            got += size_t(r);
        }
        ::close(fd);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%.1f\n", micros[micros.size() / 2]);
    return 0;
}

int freePorts(int count) {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            return 1;
        }
        std::printf("%d\n", ntohs(addr.sin_port));
        fds.push_back(fd);
    }
    for (int fd : fds) ::close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString mode = a.value(1);
    if (mode == QLatin1String("serve") && a.size() >= 5) {
        return serve(a[2].toInt(), a[3].toInt(), a[4].toInt(), a.size() > 5 ? a[5].toInt() : 1);
    }
    if (mode == QLatin1String("echo"))
        return echo();
    if (mode == QLatin1String("concurrent") && a.size() == 5) {
        return concurrent(a[2].toInt(), a[3].toInt(), a[4].toLong());
    }
    if (mode == QLatin1String("source"))
        return source();
    if (mode == QLatin1String("download") && a.size() == 5)
        return download(a[2].toInt(), a[3].toInt(), a[4].toLong());
    if (mode == QLatin1String("latency") && a.size() == 4)
        return latency(a[2].toInt(), a[3].toInt());
    if (mode == QLatin1String("freeports") && a.size() == 3)
        return freePorts(a[2].toInt());
    std::cerr << "usage: tunnel_bench serve|echo|concurrent|source|download|latency|freeports ..." << std::endl;
    return 2;
}
