#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "FunctionsMenuRules.h"
#include "InfoLine.h"
#include "TunnelFilter.h"
#include "TunnelSort.h"

namespace {

QVariant lookup(const QHash<QString, QVariant>& row, const QString& field) {
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(field, Qt::CaseInsensitive) == 0) {
            return it.value();
        }
    }
    return QVariant();
}

bool passes(const TunnelFilter& f, const QHash<QString, QVariant>& row) {
    return f.accepts([&](const QString& field) { return lookup(row, field); });
}

}  // namespace

TEST(TunnelFilter, SubstringOfTextOrNumberIgnoringCase) {
    TunnelFilter f;
    ASSERT_TRUE(f.add(QStringLiteral("LocalPort"), QStringLiteral("22")));
    for (const auto& [port, kept] :
         QList<std::pair<int, bool>>{{22, true}, {2222, true}, {8022, true}, {3390, false}, {2, false}}) {
        EXPECT_EQ(passes(f, {{QStringLiteral("LocalPort"), port}}), kept) << port;
    }
    TunnelFilter names;
    ASSERT_TRUE(names.add(QStringLiteral("TunnelName"), QStringLiteral("nAs")));
    EXPECT_TRUE(passes(names, {{QStringLiteral("TunnelName"), QStringLiteral("Home NAS box")}}));
    EXPECT_TRUE(passes(names, {{QStringLiteral("TunnelName"), QStringLiteral("ОФИС nas")}}));
    EXPECT_FALSE(passes(names, {{QStringLiteral("TunnelName"), QVariant()}}));
    EXPECT_TRUE(passes(TunnelFilter(), {{QStringLiteral("TunnelName"), QVariant()}}));
}

TEST(TunnelFilter, FirstTextPerFieldWinsAndEveryEntryMustMatch) {
    TunnelFilter f;
    EXPECT_TRUE(f.add(QStringLiteral("LocalPort"), QStringLiteral("22")));
    EXPECT_FALSE(f.add(QStringLiteral("localport"), QStringLiteral("80")));
    EXPECT_TRUE(f.add(QStringLiteral("SSHHost"), QStringLiteral("example")));
    EXPECT_FALSE(f.add(QStringLiteral("Remark"), QString()));
    EXPECT_EQ(f.lines(), (QStringList{QStringLiteral("SSHHOST=example"), QStringLiteral("LOCALPORT=22")}));
    EXPECT_TRUE(
        passes(f, {{QStringLiteral("LocalPort"), 2222}, {QStringLiteral("SSHHost"), QStringLiteral("a.EXAMPLE")}}));
    EXPECT_FALSE(
        passes(f, {{QStringLiteral("LocalPort"), 8080}, {QStringLiteral("SSHHost"), QStringLiteral("example")}}));
    f.clear();
    EXPECT_TRUE(f.isEmpty());
    EXPECT_TRUE(f.add(QStringLiteral("LocalPort"), QStringLiteral("80")));
}

TEST(TunnelSort, SameTitleTogglesAnotherTitleStartsAscending) {
    const QString start = QStringLiteral("order by tunnelname asc");
    EXPECT_EQ(TunnelSort::nextOrderLine(start, QStringLiteral("TunnelName")),
              QStringLiteral("order by TUNNELNAME desc"));
    const QString asc = TunnelSort::nextOrderLine(start, QStringLiteral("LocalPort"));
    EXPECT_EQ(asc, QStringLiteral("order by LOCALPORT asc"));
    const QString desc = TunnelSort::nextOrderLine(asc, QStringLiteral("LocalPort"));
    EXPECT_EQ(desc, QStringLiteral("order by LOCALPORT desc"));
    EXPECT_EQ(TunnelSort::nextOrderLine(desc, QStringLiteral("LocalPort")), QStringLiteral("order by LOCALPORT asc"));
    EXPECT_EQ(TunnelSort::nextOrderLine(desc, QStringLiteral("SSHHost")), QStringLiteral("order by SSHHOST asc"));
}

namespace {

// A one-shot HTTP server on 127.0.0.1 answering every request with the given response.
class TinyHttp : public QObject {
public:
    explicit TinyHttp(QByteArray response) : m_response(std::move(response)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                m_request += s->readAll();
                if (m_request.contains("\r\n\r\n")) {
                    s->write(m_response);
                    s->disconnectFromHost();
                }
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    QByteArray request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

QByteArray httpResponse(const QByteArray& status, const QByteArray& body) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TEST(InfoLine, PublicAddressFromJsonOfTheService) {
    TinyHttp server(httpResponse("200 OK", R"({"ip":"198.51.100.7","city":"Sofia"})"));
    InfoLine line;
    line.refresh(server.url());
    EXPECT_FALSE(line.publicPending()) << "nothing is asked before the log-in";
    line.setPublicAllowed(true);
    line.refresh(server.url());
    EXPECT_TRUE(line.publicPending());  // the caller never waits for the answer
    ASSERT_TRUE(QTest::qWaitFor([&] { return !line.publicPending(); }, 30000));
    EXPECT_TRUE(server.request().startsWith("GET /json HTTP/1.1"));
    EXPECT_EQ(line.publicAddress(), QStringLiteral("198.51.100.7"));
    EXPECT_FALSE(line.computerName().isEmpty());
    EXPECT_TRUE(line.text().startsWith(QStringLiteral("Local IP Address: ")));
    EXPECT_TRUE(line.text().endsWith(QStringLiteral(", Internet IP Address: 198.51.100.7")));
}

TEST(InfoLine, FailuresLeaveThePublicPartEmpty) {
    TinyHttp error(httpResponse("500 Internal Server Error", R"({"ip":"1.2.3.4"})"));
    TinyHttp garbage(httpResponse("200 OK", "<html>not json</html>"));
    // A well-formed answer that is larger than any address report is not read.
    TinyHttp huge(httpResponse("200 OK", R"({"ip":"1.2.3.4","pad":")" + QByteArray(InfoLine::kMaxAnswerBytes, 'x') + "\"}"));
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    for (const QUrl& url : {error.url(), garbage.url(), huge.url(), refused, QUrl()}) {
        InfoLine line;
        line.setPublicAllowed(true);
        line.refresh(url);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !line.publicPending(); }, 30000));
        EXPECT_TRUE(line.publicAddress().isEmpty()) << url.toString().toStdString();
        EXPECT_TRUE(line.text().endsWith(QStringLiteral(", Internet IP Address: ")));
    }
}

TEST(FunctionsMenuRules, ToolbarFollowsWhenNothingRuns) {
    FunctionsMenuRules::Input in;
    in.hasCurrentRow = true;
    bool sawStart = false;
    for (const auto& s : FunctionsMenuRules::compute(in)) {
        if (s.name == QLatin1String("tbtnStart")) {
            sawStart = s.enabled.value_or(false);
        }
    }
    EXPECT_TRUE(sawStart);
    in.anyRunning = true;
    for (const auto& s : FunctionsMenuRules::compute(in)) {
        EXPECT_NE(s.name, QStringLiteral("tbtnStart"));
    }
}
