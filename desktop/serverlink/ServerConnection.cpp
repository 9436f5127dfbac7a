#include "ServerConnection.h"

#include <httplib.h>

#include <QHostAddress>

#include "ServconfRecord.h"
#include "ValueChecks.h"

QString ServerAnswer::failureText() const {
    if (status == 0) {
        return transportError.isEmpty() ? ServerConnection::tr("The server did not answer") : transportError;
    }
    if (status == 401) {
        return QStringLiteral("Invalid Username or Password.");
    }
    const QString answer = text().trimmed();
    if (status == 200) {
        return answer;
    }
    return answer.isEmpty() ? ServerConnection::tr("The server answered with HTTP status %1").arg(status) : answer;
}

ServerConnection::ServerConnection(const QString& host, int port, const QString& user, const QString& password)
    : m_host(host), m_port(port), m_user(user), m_password(password) {}

Result ServerConnection::fromServconf(const ServconfRecord& config, ServerConnection& out) {
    // Old files keep the host in a fixed-width column.
    const QString host = config.HOST.trimmed();
    if (host.isEmpty()) {
        return Result::failure(tr("No server host is set"));
    }
    QHostAddress address;
    if (!IsValidHost(host) && !address.setAddress(host)) {
        return Result::failure(tr("Invalid server host: %1").arg(host));
    }
    const int port = config.PORT.value_or(kDefaultPort);
    if (port < 1 || port > 65535) {
        return Result::failure(tr("Invalid server port: %1").arg(port));
    }
    out = ServerConnection(host, port, config.USER, config.PASS);
    return Result::success();
}

void ServerConnection::setTimeouts(int connectSeconds, int transferSeconds) {
    m_connectSeconds = connectSeconds;
    m_transferSeconds = transferSeconds;
}

QString ServerConnection::address() const {
    return m_host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2").arg(m_host).arg(m_port)
                                             : QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

ServerAnswer ServerConnection::call(const QString& method, const QByteArray& body, const char* contentType) const {
    httplib::Client client(m_host.toStdString(), m_port);
    client.set_connection_timeout(m_connectSeconds, 0);
    client.set_read_timeout(m_transferSeconds, 0);
    client.set_write_timeout(m_transferSeconds, 0);
    client.set_keep_alive(false);
    client.set_basic_auth(m_user.toUtf8().toStdString(), m_password.toUtf8().toStdString());
    const std::string path = "/TServerMethodsTarnwick/" + method.toStdString();
    httplib::Result res = client.Post(path, body.constData(), size_t(body.size()), contentType);
    ServerAnswer answer;
    if (!res) {
        answer.transportError =
            QStringLiteral("%1 (%2)").arg(QString::fromStdString(httplib::to_string(res.error())), address());
        return answer;
    }
    answer.status = res->status;
    answer.body = QByteArray::fromStdString(res->body);
    return answer;
}
