#include "HttpFrontend.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <chrono>
#include <cstring>

#include "DataPacket.h"
#include "PacketEnvelope.h"
#include "ServerContext.h"
#include "ServerMethodsTarnwick.h"

namespace {

const char* const kText = "text/plain; charset=utf-8";
const char* const kXml = "application/xml; charset=utf-8";
const QByteArray kPrefix = QByteArrayLiteral("/TServerMethodsTarnwick/");

enum class Method { EchoString, ReverseString, GetDatabase, PutDatabase, GetTunnelsTLogins, PutTunnelsTLogins };

bool methodOf(const QByteArray& name, Method& out) {
    static const QList<QPair<QByteArray, Method>> methods = {
        {QByteArrayLiteral("EchoString"), Method::EchoString},
        {QByteArrayLiteral("ReverseString"), Method::ReverseString},
        {QByteArrayLiteral("GetDatabase"), Method::GetDatabase},
        {QByteArrayLiteral("PutDatabase"), Method::PutDatabase},
        {QByteArrayLiteral("GetTunnelsTLogins"), Method::GetTunnelsTLogins},
        {QByteArrayLiteral("PutTunnelsTLogins"), Method::PutTunnelsTLogins},
    };
    for (const auto& [text, method] : methods) {
        if (text == name) {
            out = method;
            return true;
        }
    }
    return false;
}

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the request's headers say about its framing.
struct Framing {
    int contentLengths = 0;
    QByteArray contentLength;
    int transferEncodings = 0;
    QByteArray transferEncoding;
    QByteArray contentEncoding;
    QByteArray authorization;
    qsizetype headerBytes = 0;
};

MHD_Result collectFraming(void* cls, MHD_ValueKind, const char* key, const char* value) {
    auto* f = static_cast<Framing*>(cls);
    f->headerBytes += qsizetype(qstrlen(key) + qstrlen(value) + 4);
    const QByteArray name = QByteArray(key).toLower();
    if (name == "content-length") {
        ++f->contentLengths;
        f->contentLength = QByteArray(value ? value : "").trimmed();
    } else if (name == "transfer-encoding") {
        ++f->transferEncodings;
        f->transferEncoding = QByteArray(value ? value : "").trimmed().toLower();
    } else if (name == "content-encoding") {
        f->contentEncoding = QByteArray(value ? value : "").trimmed().toLower();
    } else if (name == "authorization") {
        f->authorization = QByteArray(value ? value : "");
    }
    return MHD_YES;
}

// The user and password of a "Basic" Authorization header (empty when there is none or it is malformed).
void credentials(const QByteArray& header, QString& user, QString& password) {
    const QByteArray prefix = QByteArrayLiteral("Basic ");
    if (header.size() <= prefix.size() || header.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) != 0) {
        return;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(header.mid(prefix.size()).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return;
    }
    const QString text = QString::fromUtf8(*decoded);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return;
    }
    user = text.left(colon);
    password = text.mid(colon + 1);
}

void freeBytes(void* cls) {
    delete static_cast<QByteArray*>(cls);
}

MHD_Result answer(MHD_Connection* connection, unsigned status, QByteArray bytes, const char* contentType,
                  const QList<QPair<const char*, const char*>>& headers = {}, bool close = false) {
    auto* owned = new QByteArray(std::move(bytes));
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        size_t(owned->size()), owned->data(), &freeBytes, owned);
    if (!response) {
        delete owned;
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
    for (const auto& [name, value] : headers) {
        MHD_add_response_header(response, name, value);
    }
    if (close) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    }
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result answerText(MHD_Connection* connection, unsigned status, const QString& text, bool close = false,
                      const QList<QPair<const char*, const char*>>& headers = {}) {
    return answer(connection, status, text.toUtf8(), kText, headers, close);
}

bool isDigits(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 19) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool namesCompression(const QByteArray& coding) {
    for (const char* name : {"gzip", "x-gzip", "deflate", "compress", "x-compress", "br", "zstd"}) {
        if (coding.contains(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// One request while it is read: the method and the body so far.
struct HttpFrontend::Call {
    Method method = Method::EchoString;
    QByteArray body;
    bool tooLarge = false;
};

// The library's callbacks, with access to the front end's insides.
struct FrontendCallbacks {
    static HttpFrontend::Connection* connectionOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<HttpFrontend::Connection*>(info->socket_context) : nullptr;
    }

    static void onConnection(void* cls, MHD_Connection* connection, void** socketContext,
                             MHD_ConnectionNotificationCode code) {
        auto* self = static_cast<HttpFrontend*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* c = new HttpFrontend::Connection;
            if (const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
                c->fd = fd->connect_fd;
                // Small writes (TLS handshake records, an answer's head and body) go out at once instead of
                // waiting for the peer's delayed acknowledgement.
                int one = 1;
                setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            }
            c->requestStartMs = nowMs();
            *socketContext = c;
            {
                std::lock_guard lock(self->m_mutex);
                self->m_connections.insert(c);
            }
            QString peer;
            if (const MHD_ConnectionInfo* a = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
                char text[INET6_ADDRSTRLEN] = {};
                if (a->client_addr->sa_family == AF_INET) {
                    const auto* in = reinterpret_cast<const sockaddr_in*>(a->client_addr);
                    inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text));
                    peer = QString::fromLatin1(text) + QLatin1Char(':') + QString::number(ntohs(in->sin_port));
                } else if (a->client_addr->sa_family == AF_INET6) {
                    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->client_addr);
                    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof(text));
                    peer = QString::fromLatin1(text) + QLatin1Char(':') + QString::number(ntohs(in6->sin6_port));
                }
            }
            self->m_context.fileLog().write(QStringLiteral("Connection from IP address = ") + peer);
        } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            auto* c = static_cast<HttpFrontend::Connection*>(*socketContext);
            if (c) {
                // Removed before the library closes the socket, so the watchdog never cuts a reused number.
                std::lock_guard lock(self->m_mutex);
                self->m_connections.erase(c);
                delete c;
                *socketContext = nullptr;
            }
        }
    }

    static void onCompleted(void*, MHD_Connection* connection, void** requestContext, MHD_RequestTerminationCode) {
        delete static_cast<HttpFrontend::Call*>(*requestContext);
        *requestContext = nullptr;
        if (HttpFrontend::Connection* c = connectionOf(connection)) {
            // A kept-alive connection: the next request's clock starts now.
            c->answering = false;
            c->headersDone = false;
            c->requestStartMs = nowMs();
        }
    }

    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                                const char*, const char* uploadData, size_t* uploadSize, void** requestContext) {
        auto* self = static_cast<HttpFrontend*>(cls);
        HttpFrontend::Connection* c = connectionOf(connection);
        auto* call = static_cast<HttpFrontend::Call*>(*requestContext);
        if (!call) {
            if (c) {
                c->headersDone = true;
            }
            return MHD_Result(self->begin(connection, url, method, requestContext));
        }
        if (*uploadSize > 0) {
            const qint64 limit = self->m_context.config().maxRequestBytes;
            if (!call->tooLarge && call->body.size() + qint64(*uploadSize) <= limit) {
                call->body.append(uploadData, qsizetype(*uploadSize));
            } else {
                // The rest is read and dropped within the request's deadline; the answer is 413.
                call->tooLarge = true;
                call->body.clear();
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        if (c) {
            c->requestStartMs = 0;  // answering: no request deadline while the answer is sent
            c->answering = true;
        }
        if (call->tooLarge) {
            return answerText(connection, MHD_HTTP_CONTENT_TOO_LARGE, QStringLiteral("Request too large"), true);
        }
        ++self->m_executing;
        const MHD_Result result = MHD_Result(self->serve(connection, *call));
        --self->m_executing;
        return result;
    }
};

int HttpFrontend::begin(MHD_Connection* connection, const char* url, const char* method,
                               void** requestContext) {
    Framing framing;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectFraming, &framing);
    // The library refuses what does not fit a connection's memory; the configured bound is checked here.
    if (framing.headerBytes + qsizetype(qstrlen(url)) > m_context.config().maxHeaderBytes) {
        return answerText(connection, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE,
                          QStringLiteral("Request headers too large"), true);
    }
    // Framing that two parties could read differently is refused at once.
    if (framing.contentLengths > 1 || framing.transferEncodings > 1 ||
        (framing.contentLengths == 1 && framing.transferEncodings == 1) ||
        (framing.contentLengths == 1 && !isDigits(framing.contentLength))) {
        return answerText(connection, MHD_HTTP_BAD_REQUEST, QStringLiteral("Bad request: conflicting message framing"),
                          true);
    }
    if (framing.transferEncodings == 1 && framing.transferEncoding != "chunked") {
        if (namesCompression(framing.transferEncoding)) {
            return answerText(connection, MHD_HTTP_UNSUPPORTED_MEDIA_TYPE,
                              QStringLiteral("Compressed bodies are not accepted"), true);
        }
        return answerText(connection, MHD_HTTP_BAD_REQUEST, QStringLiteral("Bad request: unknown transfer coding"),
                          true);
    }
    if (!framing.contentEncoding.isEmpty() && framing.contentEncoding != "identity") {
        return answerText(connection, MHD_HTTP_UNSUPPORTED_MEDIA_TYPE,
                          QStringLiteral("Compressed bodies are not accepted"), true);
    }
    if (framing.contentLengths == 1 && framing.contentLength.toLongLong() > m_context.config().maxRequestBytes) {
        return answerText(connection, MHD_HTTP_CONTENT_TOO_LARGE, QStringLiteral("Request too large"), true);
    }

    QString user;
    QString password;
    credentials(framing.authorization, user, password);
    const CredentialCache::Verdict verdict = m_context.authenticate(user, password, peerAddress(connection));
    if (verdict == CredentialCache::Verdict::TooMany) {
        return answerText(connection, MHD_HTTP_TOO_MANY_REQUESTS,
                          QStringLiteral("Too many failed logins from this address; try again later."), true,
                          {{MHD_HTTP_HEADER_RETRY_AFTER, "60"}});
    }
    if (verdict != CredentialCache::Verdict::Accepted) {
        return answerText(connection, MHD_HTTP_UNAUTHORIZED, QStringLiteral("Invalid Username or Password."), true,
                          {{MHD_HTTP_HEADER_WWW_AUTHENTICATE, "Basic realm=\"TarnwickServer\""}});
    }

    const QByteArray path(url ? url : "");
    Method m;
    if (!path.startsWith(kPrefix) || !methodOf(path.mid(kPrefix.size()), m)) {
        return answerText(connection, MHD_HTTP_NOT_FOUND, QStringLiteral("No such method"), true);
    }
    if (qstrcmp(method, MHD_HTTP_METHOD_POST) != 0) {
        return answerText(connection, MHD_HTTP_METHOD_NOT_ALLOWED, QStringLiteral("Methods are called with POST"),
                          true, {{MHD_HTTP_HEADER_ALLOW, "POST"}});
    }
    auto* call = new Call;
    call->method = m;
    *requestContext = call;
    return MHD_YES;
}

QString HttpFrontend::peerAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* a = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!a || !a->client_addr) {
        return QString();
    }
    char text[INET6_ADDRSTRLEN] = {};
    if (a->client_addr->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->client_addr)->sin_addr, text, sizeof(text));
    } else if (a->client_addr->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->client_addr)->sin6_addr, text, sizeof(text));
    }
    return QString::fromLatin1(text);
}

int HttpFrontend::serve(MHD_Connection* connection, Call& call) {
    ServerMethodsTarnwick methods(m_context);
    switch (call.method) {
        case Method::EchoString:
            return answerText(connection, MHD_HTTP_OK, ServerMethodsTarnwick::EchoString(QString::fromUtf8(call.body)));
        case Method::ReverseString:
            return answerText(connection, MHD_HTTP_OK,
                              ServerMethodsTarnwick::ReverseString(QString::fromUtf8(call.body)));
        case Method::GetDatabase: {
            QByteArray bytes;
            Result r = methods.GetDatabase(bytes);
            if (!r) {
                return answerText(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, r.error());
            }
            return answer(connection, MHD_HTTP_OK, std::move(bytes), "application/octet-stream");
        }
        case Method::PutDatabase: {
            const QString result = methods.PutDatabase(call.body);
            call.body = QByteArray();
            return answerText(connection, MHD_HTTP_OK, result);
        }
        case Method::GetTunnelsTLogins: {
            DataPacket tarnwick;
            DataPacket tlogins;
            int produced = 0;
            const QString result = methods.GetTunnelsTLogins(tarnwick, tlogins, &produced);
            QByteArray xml;
            Result built = PacketEnvelope::build(QStringLiteral("GetTunnelsTLogins"), true, result,
                                                 {{QStringLiteral("tarnwick"), produced >= 1 ? &tarnwick : nullptr},
                                                  {QStringLiteral("tlogins"), produced >= 2 ? &tlogins : nullptr}},
                                                 xml);
            if (!built) {
                m_context.fileLog().write(built.error());
                (void)PacketEnvelope::build(QStringLiteral("GetTunnelsTLogins"), true, built.error(),
                                            {{QStringLiteral("tarnwick"), nullptr}, {QStringLiteral("tlogins"), nullptr}},
                                            xml);
            }
            return answer(connection, MHD_HTTP_OK, std::move(xml), kXml);
        }
        case Method::PutTunnelsTLogins:
            return answerText(connection, MHD_HTTP_OK, methods.PutTunnelsTLogins(call.body));
    }
    return MHD_NO;
}

HttpFrontend::HttpFrontend(ServerContext& context) : m_context(context) {}

HttpFrontend::~HttpFrontend() {
    stop();
}

void HttpFrontend::setTls(const QByteArray& certificatePem, const QByteArray& keyPem) {
    m_certificate = certificatePem;
    m_key = keyPem;
}

Result HttpFrontend::start() {
    if (m_daemon) {
        return Result::success();
    }
    const ServerConfig& config = m_context.config();
    const int port = config.DSPORT;
    const QString failure = QStringLiteral("Cannot listen on %1 port %2").arg(config.bindAddress).arg(port);
    if (port < 1 || port > 65535) {
        return Result::failure(failure);
    }
    sockaddr_storage address{};
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TURBO | MHD_USE_ITC;
    const QByteArray host = config.bindAddress.toLatin1();
    if (config.bindAddress.contains(QLatin1Char(':'))) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(quint16(port));
        if (inet_pton(AF_INET6, host.constData(), &in6->sin6_addr) != 1) {
            return Result::failure(failure);
        }
        flags |= MHD_USE_IPv6;
    } else {
        auto* in = reinterpret_cast<sockaddr_in*>(&address);
        in->sin_family = AF_INET;
        in->sin_port = htons(quint16(port));
        if (inet_pton(AF_INET, host.constData(), &in->sin_addr) != 1) {
            return Result::failure(failure);
        }
    }
    const bool tls = config.tls;
    if (tls) {
        if (m_certificate.isEmpty() || m_key.isEmpty()) {
            return Result::failure(failure + QStringLiteral(": no TLS certificate"));
        }
        flags |= MHD_USE_TLS;
        m_certificate.append('\0');
        m_key.append('\0');
    }

    {
        std::lock_guard lock(m_mutex);
        m_watching = true;
    }
    // The library takes pools above 32 KiB from mmap, which costs a connection many times its work; the
    // header bound itself is checked per request, so the pool stays at 32 KiB unless the headers need more.
    const size_t memoryLimit = size_t(qMax(32 * 1024, config.maxHeaderBytes + 16 * 1024));
    QList<MHD_OptionItem> options = {
        {MHD_OPTION_SOCK_ADDR, 0, &address},
        {MHD_OPTION_THREAD_POOL_SIZE, config.threads, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, config.maxConnections, nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, config.maxConnectionsPerAddress, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, config.idleTimeoutSeconds, nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, intptr_t(memoryLimit), nullptr},
        {MHD_OPTION_LISTEN_BACKLOG_SIZE, config.listenBacklog, nullptr},
        {MHD_OPTION_NOTIFY_CONNECTION, intptr_t(&FrontendCallbacks::onConnection), this},
        {MHD_OPTION_NOTIFY_COMPLETED, intptr_t(&FrontendCallbacks::onCompleted), this},
    };
    if (tls) {
        options.append({MHD_OPTION_HTTPS_MEM_CERT, 0, m_certificate.data()});
        options.append({MHD_OPTION_HTTPS_MEM_KEY, 0, m_key.data()});
        options.append({MHD_OPTION_HTTPS_PRIORITIES, 0,
                        const_cast<char*>("NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2:%SERVER_PRECEDENCE")});
    }
    options.append({MHD_OPTION_END, 0, nullptr});
    m_daemon = MHD_start_daemon(flags, quint16(port), nullptr, nullptr, &FrontendCallbacks::onRequest, this,
                                MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    if (tls) {
        m_certificate.chop(1);
        m_key.chop(1);
    }
    if (!m_daemon) {
        return Result::failure(failure);
    }
    m_watchdog = std::thread([this] { watch(); });
    return Result::success();
}

void HttpFrontend::watch() {
    const ServerConfig& config = m_context.config();
    const qint64 headerLimit = qint64(config.headerTimeoutSeconds) * 1000;
    const qint64 requestLimit = qint64(config.requestTimeoutSeconds) * 1000;
    std::unique_lock lock(m_mutex);
    while (m_watching) {
        m_wake.wait_for(lock, std::chrono::milliseconds(200));
        const qint64 now = nowMs();
        for (Connection* c : m_connections) {
            const qint64 started = c->requestStartMs;
            if (started == 0 || c->cut || c->fd < 0) {
                continue;
            }
            if (now - started > (c->headersDone ? requestLimit : headerLimit)) {
                // The library sees the end of the stream and closes the connection in its own loop.
                ::shutdown(c->fd, SHUT_RDWR);
                c->cut = true;
            }
        }
    }
}

void HttpFrontend::stop() {
    if (!m_daemon) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_watching = false;
    }
    m_wake.notify_all();
    if (m_watchdog.joinable()) {
        m_watchdog.join();
    }
    // No new connections; the methods running now finish and their answers get a moment to leave. Idle,
    // slow and kept-alive connections are simply closed.
    const MHD_socket listener = MHD_quiesce_daemon(m_daemon);
    if (listener != MHD_INVALID_SOCKET) {
        ::close(listener);
    }
    const qint64 started = nowMs();
    for (;;) {
        int answering = 0;
        {
            std::lock_guard lock(m_mutex);
            for (Connection* c : m_connections) {
                answering += c->answering ? 1 : 0;
            }
        }
        if (answering == 0 || (m_executing == 0 && nowMs() - started > 1000)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}
