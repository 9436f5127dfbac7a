#include "TestSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QTcpServer>
#include <thread>

int connectLocal(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval tv{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray exchange(int fd, const QByteArray& data, bool* ok) {
    bool sent = true;
    std::thread writer([&] {
        qsizetype off = 0;
        while (off < data.size()) {
            const ssize_t n = ::send(fd, data.constData() + off, size_t(data.size() - off), MSG_NOSIGNAL);
            if (n <= 0) {
                sent = false;
                return;
            }
            off += n;
        }
        ::shutdown(fd, SHUT_WR);
    });
    QByteArray back;
    bool received = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n == 0)
            break;
        if (n < 0) {
            received = false;
            break;
        }
        back.append(buffer, n);
    }
    writer.join();
    if (ok)
        *ok = sent && received;
    return back;
}

QByteArray echoThrough(int port, const QByteArray& data, bool* ok) {
    const int fd = connectLocal(port);
    if (fd < 0) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    QByteArray back = exchange(fd, data, ok);
    ::close(fd);
    return back;
}

bool isListening(int port) {
    const int fd = connectLocal(port);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int freeLocalPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray randomBytes(int size) {
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(4242);
    for (int i = 0; i < size; ++i) data[i] = char(gen.generate() & 0xff);
    return data;
}

TunnelRecord loopbackTunnel(const QString& name, int sshPort, const QString& user, const QString& password,
                            int destPort) {
    TunnelRecord t;
    t.TunnelName = name;
    t.LocalPort = freeLocalPort();
    t.SSHHost = QStringLiteral("127.0.0.1");
    t.SSHPort = sshPort;
    t.SSHUser = user;
    t.SSHPassword = password;
    t.RemoteHost = QStringLiteral("127.0.0.1");
    t.RemotePort = destPort;
    t.Enable = 1;
    return t;
}

SilentPort::SilentPort() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(m_fd, 16) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        m_port = ntohs(addr.sin_port);
    }
}

SilentPort::~SilentPort() {
    for (int fd : m_accepted) {
        ::close(fd);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

int SilentPort::connections() {
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            break;
        }
        m_accepted.append(fd);
    }
    return int(m_accepted.size());
}

bool SilentPort::allClosedByClient() {
    connections();
    for (int fd : m_accepted) {
        // What the client sent (its greeting) first, then the end of the stream.
        char buffer[512];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
        }
        if (n != 0) {
            return false;
        }
    }
    return true;
}
