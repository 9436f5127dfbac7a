#pragma once

#include <QString>
#include <memory>
#include <thread>

#include "Result.h"

namespace httplib {
class Server;
}
class ServerContext;

// The wire side of the server: HTTP/1.1 on the configured address and port, one method per
// "POST /TServerMethodsTarnwick/<Method>", Basic credentials checked on every request, one request per
// connection. Requests are served on a pool of threads; the listener runs on its own thread.
class HttpFrontend {
public:
    explicit HttpFrontend(ServerContext& context);
    ~HttpFrontend();

    // Opens the listening port and starts serving.
    Result start();
    // Closes the port and returns after the requests in flight are answered.
    void stop();
    bool isListening() const { return m_server != nullptr; }

private:
    void configure(httplib::Server& server);

    ServerContext& m_context;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
};
