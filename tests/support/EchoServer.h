#pragma once

#include <atomic>
#include <thread>

// A TCP echo server on 127.0.0.1 at a free port, served by one thread: sends back every byte it gets
// and, once the peer has finished sending and everything went back, finishes sending too.
class EchoServer {
public:
    EchoServer();
    ~EchoServer();
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    // 0 when the server could not listen.
    int port() const { return m_port; }
    // Connections accepted so far.
    int accepted() const { return m_accepted.load(); }

private:
    void run();

    int m_listener = -1;
    int m_wake = -1;
    int m_port = 0;
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};
