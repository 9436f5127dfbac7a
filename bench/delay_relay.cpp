// A TCP relay on 127.0.0.1 that holds every byte for DELAY_MS in each direction (so a round trip through
// it takes 2 x DELAY_MS more), for the transfer benchmarks:
//   delay_relay LISTEN_PORT TARGET_PORT DELAY_MS
// Each connection gets two threads, one per direction; at most 64 MiB wait in each direction.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chunk {
    Clock::time_point due;
    std::vector<char> bytes;
};

// One direction: a reader thread queues what it reads with its due time, a writer sends it when due.
void pump(int from, int to, std::chrono::milliseconds delay) {
    std::mutex m;
    std::condition_variable changed;
    std::deque<Chunk> queue;
    size_t queued = 0;
    bool ended = false;
    constexpr size_t kLimit = 64u << 20;
    std::thread writer([&] {
        for (;;) {
            Chunk c;
            {
                std::unique_lock lock(m);
                changed.wait(lock, [&] { return !queue.empty() || ended; });
                if (queue.empty()) {
                    break;
                }
                c = std::move(queue.front());
                queue.pop_front();
            }
            std::this_thread::sleep_until(c.due);
            size_t sent = 0;
            while (sent < c.bytes.size()) {
                const ssize_t n = ::send(to, c.bytes.data() + sent, c.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    ::shutdown(from, SHUT_RDWR);
                    return;
                }
                sent += size_t(n);
            }
            {
                std::lock_guard lock(m);
                queued -= c.bytes.size();
            }
            changed.notify_all();
        }
        ::shutdown(to, SHUT_WR);
    });
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
            break;
        }
        std::unique_lock lock(m);
        changed.wait(lock, [&] { return queued < kLimit; });
        queue.push_back(Chunk{Clock::now() + delay, std::vector<char>(buffer.begin(), buffer.begin() + n)});
        queued += size_t(n);
        changed.notify_all();
    }
    {
        std::lock_guard lock(m);
        ended = true;
    }
    changed.notify_all();
    writer.join();
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: delay_relay LISTEN_PORT TARGET_PORT DELAY_MS\n");
        return 2;
    }
    const int listenPort = std::atoi(argv[1]);
    const int targetPort = std::atoi(argv[2]);
    const std::chrono::milliseconds delay(std::atoi(argv[3]));
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(listenPort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(server, 16) != 0) {
        std::perror("delay_relay");
        return 1;
    }
    for (;;) {
        const int client = ::accept(server, nullptr, nullptr);
        if (client < 0) {
            continue;
        }
        const int target = connectTo(targetPort);
        if (target < 0) {
            ::close(client);
            continue;
        }
        for (int fd : {client, target}) {
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
        std::thread([client, target, delay] {
            std::thread back([=] { pump(target, client, delay); });
            pump(client, target, delay);
            back.join();
            ::close(client);
            ::close(target);
        }).detach();
    }
}
