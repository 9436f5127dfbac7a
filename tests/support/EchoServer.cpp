#include "EchoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

struct Peer {
    int fd = -1;
    std::vector<char> buffer = std::vector<char>(64 * 1024);
    size_t off = 0, len = 0;
    bool eof = false;
    bool done = false;
};

}  // namespace

EchoServer::EchoServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(m_listener, SOMAXCONN) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(addr.sin_port);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] { run(); });
}

EchoServer::~EchoServer() {
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof(one));
        m_thread.join();
    }
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_listener >= 0)
        ::close(m_listener);
}

void EchoServer::run() {
    std::vector<std::unique_ptr<Peer>> peers;
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({m_wake, POLLIN, 0});
        fds.push_back({m_listener, POLLIN, 0});
        for (auto& p : peers) {
            const short ev = p->len > p->off ? POLLOUT : (p->eof ? 0 : POLLIN);
            fds.push_back({ev ? p->fd : -1, ev, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break;
        for (size_t i = 0; i < peers.size(); ++i) {
            Peer& p = *peers[i];
            if (!fds[2 + i].revents)
                continue;
            for (;;) {
                if (p.len > p.off) {
                    const ssize_t n = ::send(p.fd, p.buffer.data() + p.off, p.len - p.off, MSG_NOSIGNAL);
                    if (n < 0) {
                        if (errno != EAGAIN && errno != EINTR)
                            p.done = true;
                        break;
                    }
                    p.off += size_t(n);
                    if (p.off < p.len)
                        break;
                    p.off = p.len = 0;
                }
                if (p.eof)
                    break;
                const ssize_t n = ::recv(p.fd, p.buffer.data(), p.buffer.size(), 0);
                if (n > 0) {
                    p.len = size_t(n);
                } else if (n == 0) {
                    p.eof = true;
                } else {
                    if (errno != EAGAIN && errno != EINTR)
                        p.done = true;
                    break;
                }
            }
            if (p.eof && p.len == 0)
                p.done = true;
        }
        for (auto it = peers.begin(); it != peers.end();) {
            if ((*it)->done) {
                ::shutdown((*it)->fd, SHUT_WR);
                ::close((*it)->fd);
                it = peers.erase(it);
            } else {
                ++it;
            }
        }
        if (fds[1].revents) {
            for (;;) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0)
                    break;
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
                auto p = std::make_unique<Peer>();
                p->fd = fd;
                peers.push_back(std::move(p));
                ++m_accepted;
            }
        }
    }
    for (auto& p : peers) ::close(p->fd);
}
