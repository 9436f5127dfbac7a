// TarnwickServer over TLS: the certificate made on the first start, kept afterwards, and calls over it.
#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "ServerFixture.h"

namespace {

// One EchoString call over TLS; the answer text, and the SHA-256 of the certificate the server showed.
QByteArray tlsEcho(int port, const QByteArray& text, QString* fingerprint) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    RawConnection c(port);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, c.fd());
    QByteArray answer;
    if (SSL_connect(ssl) == 1) {
        if (X509* cert = SSL_get1_peer_certificate(ssl)) {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int size = 0;
            X509_digest(cert, EVP_sha256(), digest, &size);
            *fingerprint = QString::fromLatin1(QByteArray(reinterpret_cast<char*>(digest), int(size)).toHex(':').toUpper());
            X509_free(cert);
        }
        const QByteArray request = "POST /TServerMethodsTarnwick/EchoString HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                   "Authorization: " +
                                   basicAuthorization(ServerHome::kUser, ServerHome::kPass) +
                                   "\r\nContent-Length: " + QByteArray::number(text.size()) + "\r\n\r\n" + text;
        SSL_write(ssl, request.constData(), int(request.size()));
        char buf[4096];
        int n = 0;
        while ((n = SSL_read(ssl, buf, sizeof(buf))) > 0) {
            answer.append(buf, n);
        }
    }
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    return answer;
}

TEST(ServerTls, FirstStartMakesAPrivateCertificateLaterStartsKeepIt) {
    ServerHome home;
    ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass);
    const int port = freePort();
    home.writeStandardIni(port, QStringLiteral("TLS=1\r\n"));
    QString first;
    {
        ServerProcess server(home);
        ASSERT_TRUE(server.start());
        for (const char* name : {"TarnwickServer.crt", "TarnwickServer.key"}) {
            const QFileInfo f(home.file(QString::fromLatin1(name)));
            ASSERT_TRUE(f.exists()) << name;
            EXPECT_EQ(f.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                          QFileDevice::WriteUser),
                      QFileDevice::Permissions()) << name;
        }
        const QByteArray answer = tlsEcho(port, "over tls", &first);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.constData();
        EXPECT_TRUE(answer.endsWith("\r\n\r\nover tls")) << answer.constData();
        EXPECT_TRUE(readText(home.fileLog()).contains(QStringLiteral("TLS certificate SHA-256 fingerprint: ") + first));

        // Plain HTTP on a TLS port gets no answer of ours.
        RawConnection plain(port);
        ASSERT_TRUE(plain.send("POST /TServerMethodsTarnwick/EchoString HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"));
        EXPECT_NE(plain.readAnswer(5000), 200);
    }
    ServerProcess again(home);
    ASSERT_TRUE(again.start());
    QString second;
    EXPECT_TRUE(tlsEcho(port, "again", &second).endsWith("again"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(readText(home.fileLog()).count(QStringLiteral("Created a self-signed TLS certificate")), 1);
}

TEST(ServerTls, AMissingKeyBesideACertificateIsAConfigurationError) {
    ServerHome home;
    ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass);
    home.writeStandardIni(freePort(), QStringLiteral("TLS=1\r\nTLSCERT=mine.crt\r\n"));
    QFile cert(home.file(QStringLiteral("mine.crt")));
    ASSERT_TRUE(cert.open(QIODevice::WriteOnly));
    cert.write("not a certificate");
    cert.close();
    ServerProcess server(home);
    EXPECT_FALSE(server.start());
    EXPECT_EQ(server.waitForExit(), 78);
    EXPECT_TRUE(readText(home.fileLog()).contains(QStringLiteral("Error! Cannot read ")));
}

}  // namespace
