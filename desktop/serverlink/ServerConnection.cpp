#include "ServerConnection.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QHostAddress>
#include <memory>

#include "ServconfRecord.h"
#include "ValueChecks.h"

namespace {

// The pin compared during the handshake, and what the server presented.
struct PinCheck {
    QString pinned;
    QString presented;
};

// Replaces OpenSSL's chain verification: the server's own certificate must be the pinned one. Refusing here
// aborts the handshake, before the client has sent anything but the handshake itself.
int verifyPinned(X509_STORE_CTX* store, void* arg) {
    auto* check = static_cast<PinCheck*>(arg);
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!leaf || X509_digest(leaf, EVP_sha256(), digest, &size) != 1) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_UNSPECIFIED);
        return 0;
    }
    check->presented = ServerConnection::fingerprintText(QByteArray(reinterpret_cast<const char*>(digest), int(size)));
    if (check->pinned.isEmpty() || check->presented.compare(check->pinned, Qt::CaseInsensitive) != 0) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    return 1;
}

}  // namespace

QString ServerAnswer::failureText() const {
    if (status == 0) {
        return transportError.isEmpty() ? ServerConnection::tr("The server did not answer") : transportError;
    }
    if (status == 401) {
        return ServerConnection::tr("Invalid Username or Password.");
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

void ServerConnection::setTls(bool useTls, const QString& pinnedCertificate) {
    m_useTls = useTls;
    m_pinnedCertificate = pinnedCertificate.trimmed();
}

QString ServerConnection::fingerprintText(const QByteArray& digest) {
    return QString::fromLatin1(digest.toHex(':').toUpper());
}

QString ServerConnection::address() const {
    return m_host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2").arg(m_host).arg(m_port)
                                             : QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

ServerAnswer ServerConnection::call(const QString& method, const QByteArray& body, const char* contentType) const {
    PinCheck check{m_pinnedCertificate, QString()};
    std::unique_ptr<httplib::ClientImpl> client;
    if (m_useTls) {
        auto tls = std::make_unique<httplib::SSLClient>(m_host.toStdString(), m_port);
        // No CA chain and no host name: the pin decides (verifyPinned).
        tls->enable_server_certificate_verification(false);
        SSL_CTX* ctx = tls->ssl_context();
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_cert_verify_callback(ctx, &verifyPinned, &check);
        client = std::move(tls);
    } else {
        client = std::make_unique<httplib::ClientImpl>(m_host.toStdString(), m_port);
    }
    client->set_connection_timeout(m_connectSeconds, 0);
    client->set_read_timeout(m_transferSeconds, 0);
    client->set_write_timeout(m_transferSeconds, 0);
    client->set_keep_alive(false);
    client->set_basic_auth(m_user.toUtf8().toStdString(), m_password.toUtf8().toStdString());
    const std::string path = "/TServerMethodsTarnwick/" + method.toStdString();
    httplib::Result res = client->Post(path, body.constData(), size_t(body.size()), contentType);
    ServerAnswer answer;
    if (!res) {
        answer.presentedCertificate = check.presented;
        if (m_useTls && !check.presented.isEmpty() &&
            check.presented.compare(check.pinned, Qt::CaseInsensitive) != 0) {
            if (check.pinned.isEmpty()) {
                answer.certificate = ServerAnswer::Certificate::Unknown;
                answer.transportError = tr("The certificate of %1 is not accepted yet (SHA-256 %2); nothing was sent.")
                                            .arg(address(), check.presented);
            } else {
                answer.certificate = ServerAnswer::Certificate::Changed;
                answer.transportError =
                    tr("The server %1 presented another TLS certificate than the one accepted for it. The connection "
                       "was refused and nothing was sent: someone may be posing as the server.")
                        .arg(address()) +
                    QLatin1Char('\n') + tr("Accepted certificate (SHA-256): %1").arg(check.pinned) + QLatin1Char('\n') +
                    tr("Presented certificate (SHA-256): %1").arg(check.presented) + QLatin1Char('\n') +
                    tr("If the server's certificate was replaced on purpose, use \"Forget the server's certificate\" "
                       "in Settings and connect again.");
            }
            return answer;
        }
        answer.transportError =
            QStringLiteral("%1 (%2)").arg(QString::fromStdString(httplib::to_string(res.error())), address());
        if (m_useTls && res.error() == httplib::Error::SSLConnection) {
            answer.transportError += QLatin1Char('\n') + tr("No TLS connection could be made. If the server runs "
                                                            "without TLS (TLS=0 in its INI file), turn off \"Use "
                                                            "TLS\" in Settings.");
        }
        return answer;
    }
    answer.status = res->status;
    answer.body = QByteArray::fromStdString(res->body);
    return answer;
}
