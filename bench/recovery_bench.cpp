// Helper program of bench/tunnel_recovery.sh: one forward of the engine that reconnects, and a client that
// waits for data to flow through a port again. Everything stays on 127.0.0.1.
//
//   recovery_bench serve SSHPORT DESTPORT LOCALPORT   runs the forward until stdin ends; prints "ready" and
//                                                     then one line per event: "EVENT EPOCH_SECONDS"
//   recovery_bench flow PORT SECONDS                  tries an echo exchange through PORT until one works;
//                                                     prints the seconds it took, or "never" after SECONDS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "HostKeyStore.h"
#include "SshForward.h"

namespace {

using Clock = std::chrono::steady_clock;

QString epoch() {
    return QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 3);
}

int serve(int sshPort, int destPort, int localPort) {
    QTemporaryDir keys;
    HostKeyStore store(keys.path() + QLatin1Char('/'));
    ForwardSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = sshPort;
    s.user = qEnvironmentVariable("TARNWICK_TEST_SSH_USER");
    s.password = qEnvironmentVariable("TARNWICK_TEST_SSH_PASSWORD");
    s.localPort = localPort;
    s.destHost = QStringLiteral("127.0.0.1");
    s.destPort = destPort;
    SshForward forward(s);
    // The first key is taken; a reconnect must meet the same one.
    Result r = forward.connectSession(
        [&](const QString& host, ssh_key key) { return store.verify(host, key, [](const QString&) { return true; }); });
    if (r)
        r = forward.listen();
    std::mutex out;
    if (r) {
        r = forward.startRelay(
            [&](const ForwardEvent& e) {
                static const char* const names[] = {"dropped", "reconnecting", "reconnected", "failed"};
                std::lock_guard<std::mutex> lock(out);
                std::cout << names[e.kind] << ' ' << epoch().toStdString() << std::endl;
            },
            [&](const QString& host, ssh_key key) {
                return store.verify(host, key, [](const QString&) { return false; });
            });
    }
    if (!r) {
        std::cerr << r.error().toStdString() << std::endl;
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(out);
        std::cout << "ready" << std::endl;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    forward.stop();
    return 0;
}

// One connect, 64 KiB out and back, within two seconds.
bool exchangeOnce(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    std::string data(64 * 1024, 'x');
    ok = ok && ::send(fd, data.data(), data.size(), MSG_NOSIGNAL) == ssize_t(data.size());
    size_t got = 0;
    char buf[16384];
    while (ok && got < data.size()) {
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0)
            ok = false;
        else
            got += size_t(n);
    }
    ::close(fd);
    return ok;
}

int flow(int port, int seconds) {
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(seconds);
    while (Clock::now() < until) {
        if (exchangeOnce(port)) {
            std::printf("%.2f\n", std::chrono::duration<double>(Clock::now() - start).count());
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::printf("never\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString mode = a.value(1);
    if (mode == QLatin1String("serve") && a.size() >= 5) {
        return serve(a[2].toInt(), a[3].toInt(), a[4].toInt());
    }
    if (mode == QLatin1String("flow") && a.size() >= 4) {
        return flow(a[2].toInt(), a[3].toInt());
    }
    std::cerr << "usage: recovery_bench serve|flow ..." << std::endl;
    return 2;
}
