#include "HttpFrontend.h"

#include <httplib.h>

#include <QByteArray>
#include <chrono>

#include "DataPacket.h"
#include "PacketEnvelope.h"
#include "ServerContext.h"
#include "ServerMethodsTarnwick.h"

namespace {

const char* const kText = "text/plain; charset=utf-8";
const char* const kXml = "application/xml; charset=utf-8";

QByteArray bodyBytes(const httplib::Request& req) {
    // No copy: the body stays where the transport read it.
    return QByteArray::fromRawData(req.body.data(), qsizetype(req.body.size()));
}

void answerText(httplib::Response& res, const QString& text, int status = 200) {
    res.status = status;
    const QByteArray utf8 = text.toUtf8();
    res.set_content(utf8.constData(), size_t(utf8.size()), kText);
}

// The user and password of a "Basic" Authorization header (empty when there is none or it is malformed).
void credentials(const httplib::Request& req, QString& user, QString& password) {
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Basic ";
    if (header.size() <= prefix.size() ||
        QByteArray::fromStdString(header.substr(0, prefix.size())).compare(prefix.c_str(), Qt::CaseInsensitive) != 0) {
        return;
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(header.substr(prefix.size())).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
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

}  // namespace

HttpFrontend::HttpFrontend(ServerContext& context) : m_context(context) {}

HttpFrontend::~HttpFrontend() {
    stop();
}

void HttpFrontend::configure(httplib::Server& server) {
    // Address reuse only: the library's default also sets SO_REUSEPORT, which would let a second server
    // listen on a port that is already served.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof(yes));
    });
    server.set_payload_max_length(size_t(m_context.config().maxRequestBytes));
    server.set_keep_alive_max_count(1);
    server.set_read_timeout(60, 0);
    server.set_write_timeout(60, 0);

    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        m_context.fileLog().write(QStringLiteral("Connection from IP address = ") +
                                  QString::fromStdString(req.remote_addr) + QLatin1Char(':') +
                                  QString::number(req.remote_port));
        QString user;
        QString password;
        credentials(req, user, password);
        ServerMethodsTarnwick methods(m_context);
        if (!methods.UserAuthenticate(user, password)) {
            res.set_header("WWW-Authenticate", "Basic realm=\"TarnwickServer\"");
            answerText(res, QStringLiteral("Invalid Username or Password."), 401);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server.Post("/TServerMethodsTarnwick/GetDatabase", [this](const httplib::Request&, httplib::Response& res) {
        ServerMethodsTarnwick methods(m_context);
        QByteArray bytes;
        Result r = methods.GetDatabase(bytes);
        if (!r) {
            answerText(res, r.error(), 500);
            return;
        }
        res.set_content(bytes.constData(), size_t(bytes.size()), "application/octet-stream");
    });
    server.Post("/TServerMethodsTarnwick/PutDatabase", [this](const httplib::Request& req, httplib::Response& res) {
        ServerMethodsTarnwick methods(m_context);
        answerText(res, methods.PutDatabase(bodyBytes(req)));
    });
    server.Post("/TServerMethodsTarnwick/GetTunnelsTLogins", [this](const httplib::Request&, httplib::Response& res) {
        ServerMethodsTarnwick methods(m_context);
        DataPacket tarnwick;
        DataPacket tlogins;
        int produced = 0;
        QString result = methods.GetTunnelsTLogins(tarnwick, tlogins, &produced);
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
        res.set_content(xml.constData(), size_t(xml.size()), kXml);
    });
    server.Post("/TServerMethodsTarnwick/PutTunnelsTLogins",
                [this](const httplib::Request& req, httplib::Response& res) {
                    ServerMethodsTarnwick methods(m_context);
                    answerText(res, methods.PutTunnelsTLogins(bodyBytes(req)));
                });
    server.Post("/TServerMethodsTarnwick/EchoString", [](const httplib::Request& req, httplib::Response& res) {
        answerText(res, ServerMethodsTarnwick::EchoString(QString::fromUtf8(bodyBytes(req))));
    });
    server.Post("/TServerMethodsTarnwick/ReverseString", [](const httplib::Request& req, httplib::Response& res) {
        answerText(res, ServerMethodsTarnwick::ReverseString(QString::fromUtf8(bodyBytes(req))));
    });

    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library calls this for every error status; an answer that already carries its own text
        // (a refused login, a method's failure) keeps it.
        if (!res.body.empty()) {
            return;
        }
        switch (res.status) {
            case 404:
                answerText(res, QStringLiteral("No such method"), 404);
                break;
            case 413:
                answerText(res, QStringLiteral("Request too large"), 413);
                break;
            default:
                answerText(res, QStringLiteral("Bad request (HTTP status %1)").arg(res.status), res.status);
                break;
        }
    });
    server.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        QString what = QStringLiteral("Internal error");
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = QString::fromUtf8(e.what());
        } catch (...) {
        }
        m_context.fileLog().write(QStringLiteral("Error! ") + what);
        answerText(res, what, 500);
    });
}

Result HttpFrontend::start() {
    if (m_server) {
        return Result::success();
    }
    auto server = std::make_unique<httplib::Server>();
    configure(*server);
    const int port = m_context.config().DSPORT;
    const std::string host = m_context.config().bindAddress.toStdString();
    if (port < 1 || port > 65535 || !server->bind_to_port(host, port)) {
        return Result::failure(
            QStringLiteral("Cannot listen on %1 port %2").arg(m_context.config().bindAddress).arg(port));
    }
    httplib::Server* raw = server.get();
    m_server = std::move(server);
    m_thread = std::thread([raw] { raw->listen_after_bind(); });
    // stop() only takes effect once the loop runs.
    while (!raw->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Result::success();
}

void HttpFrontend::stop() {
    if (!m_server) {
        return;
    }
    m_server->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_server.reset();
}
