// Ping, traceroute and DNS queries against real peers: the loopback address, a small routed network of
// namespaces the test builds (a router that drops every packet for one network, and one that keeps its
// time-exceeded answers to itself), and a dnsmasq on 127.0.0.1.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

#include <unistd.h>

#include "DnsRecordQuery.h"
#include "IcmpProbe.h"
#include "PingTrace.h"

namespace {

QStringList pingLines(const QString& host) {
    IcmpProbe probe;
    QStringList lines;
    PingTrace::ping(host, probe, [&](const QString& l) { lines << l; });
    return lines;
}

TEST(Ping, LoopbackAnswersFourTimes) {
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        const QStringList lines = pingLines(host);
        ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.first(), "Pinging " + host + " [127.0.0.1] with 32 bytes of data:");
        static const QRegularExpression reply(QStringLiteral("^Reply from 127\\.0\\.0\\.1: bytes=32 time=\\d+$"));
        for (int i = 1; i <= 4; ++i) {
            EXPECT_TRUE(reply.match(lines.at(i)).hasMatch()) << lines.at(i).toStdString();
        }
        EXPECT_EQ(lines.last(), QStringLiteral("Ping completed"));
    }
}

TEST(Ping, UnknownHostSaysErrorAccessing) {
    const QStringList lines = pingLines(QStringLiteral("no-such-host.invalid"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("Error accessing no-such-host.invalid"));
    EXPECT_FALSE(lines.last().isEmpty());
}

// Three namespaces in a row joined by veth pairs: src (10.216.1.2) — rtr (10.216.1.1 | 10.216.2.1) — dst
// (10.216.2.2). The router throws away everything for 10.216.9.0/24 without a word.
class NetnsLab : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "network namespaces need root";
        }
        m_ip = QStandardPaths::findExecutable(QStringLiteral("ip"), {"/usr/sbin", "/sbin", "/usr/bin"});
        if (m_ip.isEmpty()) {
            GTEST_SKIP() << "the ip program is missing";
        }
        const QString tag = QString::number(::getpid());
        m_src = "twksrc" + tag;
        m_rtr = "twkrtr" + tag;
        m_dst = "twkdst" + tag;
        if (!ip({"netns", "add", m_src})) {
            GTEST_SKIP() << "a network namespace cannot be made here";
        }
        m_made << m_src;
        ASSERT_TRUE(ip({"netns", "add", m_rtr}));
        m_made << m_rtr;
        ASSERT_TRUE(ip({"netns", "add", m_dst}));
        m_made << m_dst;
        const QStringList steps[] = {
            {"-n", m_src, "link", "add", "a0", "type", "veth", "peer", "name", "a1", "netns", m_rtr},
            {"-n", m_rtr, "link", "add", "b0", "type", "veth", "peer", "name", "b1", "netns", m_dst},
            {"-n", m_src, "addr", "add", "10.216.1.2/24", "dev", "a0"},
            {"-n", m_rtr, "addr", "add", "10.216.1.1/24", "dev", "a1"},
            {"-n", m_rtr, "addr", "add", "10.216.2.1/24", "dev", "b0"},
            {"-n", m_dst, "addr", "add", "10.216.2.2/24", "dev", "b1"},
            {"-n", m_src, "link", "set", "lo", "up"},
            {"-n", m_rtr, "link", "set", "lo", "up"},
            {"-n", m_dst, "link", "set", "lo", "up"},
            {"-n", m_src, "link", "set", "a0", "up"},
            {"-n", m_rtr, "link", "set", "a1", "up"},
            {"-n", m_rtr, "link", "set", "b0", "up"},
            {"-n", m_dst, "link", "set", "b1", "up"},
            {"-n", m_src, "route", "add", "default", "via", "10.216.1.1"},
            {"-n", m_dst, "route", "add", "default", "via", "10.216.2.1"},
            {"-n", m_rtr, "route", "add", "blackhole", "10.216.9.0/24"},
            {"netns", "exec", m_rtr, "sysctl", "-qw", "net.ipv4.ip_forward=1"},
        };
        for (const QStringList& step : steps) {
            ASSERT_TRUE(ip(step)) << step.join(' ').toStdString();
        }
    }
    void TearDown() override {
        for (const QString& ns : m_made) {
            ip({"netns", "del", ns});
        }
    }

    bool run(const QString& program, const QStringList& args, QString* out = nullptr) {
        QProcess p;
        p.start(program, args);
        const bool ok = p.waitForFinished(90000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (out) {
            *out = QString::fromUtf8(p.readAllStandardOutput());
        }
        return ok;
    }
    bool ip(const QStringList& args) { return run(m_ip, args); }
    // The tool's lines, run in the source namespace (as the given user: empty is root).
    QStringList cli(const char* tool, const QString& host, const QString& user = QString()) {
        QString out;
        QStringList args{"netns", "exec", m_src};
        if (!user.isEmpty()) {
            args << QStringLiteral("setpriv") << "--reuid=" + user << "--regid=" + user << "--clear-groups";
        }
        args << QStringLiteral(NET_TOOL_CLI) << QLatin1String(tool) << host;
        run(m_ip, args, &out);
        QStringList lines = out.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        return lines;
    }

    QString m_ip;
    QString m_src;
    QString m_rtr;
    QString m_dst;
    QStringList m_made;
};

TEST_F(NetnsLab, PingOfAnAddressThatNeverAnswersTimesOut) {
    const QStringList lines = cli("ping", QStringLiteral("10.216.9.7"));
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Error accessing 10.216.9.7"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Request timed out: no reply within 2000 ms"));
    EXPECT_FALSE(lines.contains(QStringLiteral("Ping completed")));

    // Across the router the far end answers.
    const QStringList far = cli("ping", QStringLiteral("10.216.2.2"));
    ASSERT_EQ(far.size(), 6) << far.join('\n').toStdString();
    EXPECT_EQ(far.first(), QStringLiteral("Pinging 10.216.2.2 [10.216.2.2] with 32 bytes of data:"));
}

TEST_F(NetnsLab, TraceListsTheHopsInOrderAndStarsASilentRouter) {
    static const QRegularExpression hop(QStringLiteral("^(\\d+)       (\\d+|\\*) ms   (.*)$"));
    const auto check = [&](const QStringList& lines, const QString& first) {
        ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
        const QRegularExpressionMatch one = hop.match(lines.at(0));
        const QRegularExpressionMatch two = hop.match(lines.at(1));
        ASSERT_TRUE(one.hasMatch() && two.hasMatch()) << lines.join('\n').toStdString();
        EXPECT_EQ(one.captured(1), "1");
        EXPECT_EQ(one.captured(3), first);
        EXPECT_EQ(first.isEmpty(), one.captured(2) == "*");
        EXPECT_EQ(two.captured(1), "2");
        EXPECT_NE(two.captured(2), "*");
        EXPECT_EQ(two.captured(3), "10.216.2.2");
        EXPECT_EQ(lines.at(2), QStringLiteral("Trace complete."));
    };
    check(cli("trace", QStringLiteral("10.216.2.2")), QStringLiteral("10.216.1.1"));

    // The router keeps its own time-exceeded answers to itself: its ICMP rate limit (which covers type 11)
    // becomes longer than any peer's allowance.
    ASSERT_TRUE(ip({"netns", "exec", m_rtr, "sysctl", "-qw", "net.ipv4.icmp_ratelimit=1000000"}));
    check(cli("trace", QStringLiteral("10.216.2.2")), QString());
}

// Without root: the ICMP datagram socket where the group may use it; where neither it nor a raw socket
// is allowed, the error names both ways out; traceroute needs no privilege at all.
TEST_F(NetnsLab, WithoutPrivilegePingUsesTheDatagramSocketOrSaysWhatIsMissing) {
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        GTEST_SKIP() << "setpriv is missing";
    }
    const QString nobody = QStringLiteral("65534");
    ASSERT_TRUE(ip({"netns", "exec", m_src, "sysctl", "-qw", "net.ipv4.ping_group_range=1 0"}));
    QStringList lines = cli("ping", QStringLiteral("10.216.2.2"), nobody);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Error accessing 10.216.2.2"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Cannot open an ICMP socket")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("net.ipv4.ping_group_range")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("CAP_NET_RAW")));

    ASSERT_TRUE(ip({"netns", "exec", m_src, "sysctl", "-qw", "net.ipv4.ping_group_range=0 2147483647"}));
    lines = cli("ping", QStringLiteral("10.216.2.2"), nobody);
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("Ping completed"));
    // The datagram socket reports a silent address as a time-out too.
    lines = cli("ping", QStringLiteral("10.216.9.7"), nobody);
    EXPECT_EQ(lines, (QStringList{"Error accessing 10.216.9.7", "Request timed out: no reply within 2000 ms"}));

    lines = cli("trace", QStringLiteral("10.216.2.2"), nobody);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" ms   10.216.1.1")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" ms   10.216.2.2")));
}

// dnsmasq on 127.0.0.1 at a free port, authoritative for tw.test.
class DnsmasqTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString dnsmasq = QStandardPaths::findExecutable(QStringLiteral("dnsmasq"), {"/usr/sbin", "/sbin"});
        if (dnsmasq.isEmpty()) {
            GTEST_SKIP() << "dnsmasq is missing";
        }
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
        probe.close();
        m_dns.setProcessChannelMode(QProcess::MergedChannels);
        m_dns.start(dnsmasq, {"--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts",
                              "--listen-address=127.0.0.1", "--bind-interfaces", QStringLiteral("--port=%1").arg(port),
                              "--log-facility=-", "--pid-file=", "--user=root",
                              "--auth-server=ns.tw.test", "--auth-zone=tw.test", "--auth-soa=2026121601,hostmaster.tw.test",
                              "--host-record=tw.test,10.1.2.3", "--mx-host=tw.test,mail.tw.test,10",
                              "--txt-record=tw.test,hello tarnwick", "--cname=alias.tw.test,tw.test"});
        QByteArray log;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                m_dns.waitForReadyRead(100);
                log += m_dns.readAll();
                return log.contains("started") || m_dns.state() == QProcess::NotRunning;
            },
            20000));
        ASSERT_EQ(m_dns.state(), QProcess::Running) << log.constData();
    }
    void TearDown() override {
        m_dns.kill();
        m_dns.waitForFinished(5000);
    }

    int port = 0;
    QProcess m_dns;
};

QString rows(const DnsRecordQuery::Response& r) {
    QStringList out;
    for (const DnsRecordQuery::Record& record : r.records) {
        QStringList fields;
        for (const DnsRecordQuery::Field& f : record.fields) {
            fields << f.name + "=" + f.value;
        }
        out << record.typeName + ":" + fields.join(',');
    }
    return out.join(';');
}

TEST_F(DnsmasqTest, RecordsOfEveryTypeOrAFailure) {
    const QString host = QStringLiteral("tw.test");
    QList<DnsRecordQuery::Response> all;
    for (int type = DnsRecordQuery::kFirstType; type <= DnsRecordQuery::kLastType; ++type) {
        all << DnsRecordQuery::query(QStringLiteral("127.0.0.1"), port, host, type, 3000);
        EXPECT_EQ(all.last().requestId, type);
    }
    ASSERT_EQ(all.size(), 21);
    EXPECT_EQ(all.at(1).statusCode, 0);
    EXPECT_TRUE(rows(all.at(1)).contains("A:Name=tw.test.,Address=10.1.2.3,TTL=")) << rows(all.at(1)).toStdString();
    EXPECT_TRUE(rows(all.at(15)).contains("MX:Name=tw.test.,Preference=10,Exchange=mail.tw.test.,TTL="))
        << rows(all.at(15)).toStdString();
    EXPECT_TRUE(rows(all.at(16)).contains("TXT:Name=tw.test.,Text=\"hello tarnwick\",TTL="))
        << rows(all.at(16)).toStdString();
    EXPECT_TRUE(rows(all.at(6)).contains("SOA:Name=tw.test.,PrimaryNameServer=ns.tw.test.,"
                                         "ResponsibleMailbox=hostmaster.tw.test.,Serial=2026121601"))
        << rows(all.at(6)).toStdString();
    const DnsRecordQuery::Response alias = DnsRecordQuery::query(QStringLiteral("127.0.0.1"), port,
                                                                 QStringLiteral("alias.tw.test"), 5, 3000);
    EXPECT_TRUE(rows(alias).contains("CNAME:Name=alias.tw.test.,CanonicalName=tw.test.,TTL=")) << rows(alias).toStdString();

    // A name outside its zone: this server asks nobody else and refuses.
    const DnsRecordQuery::Response refused =
        DnsRecordQuery::query(QStringLiteral("127.0.0.1"), port, QStringLiteral("elsewhere.example"), 1, 3000);
    EXPECT_NE(refused.statusCode, 0);
    EXPECT_EQ(refused.error, QStringLiteral("REFUSED"));
    EXPECT_TRUE(refused.records.isEmpty());
    // A resolver that is not there: a failure after the time-out, not a hang.
    QUdpSocket silent;
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    const DnsRecordQuery::Response none =
        DnsRecordQuery::query(QStringLiteral("127.0.0.1"), silent.localPort(), host, 1, 500);
    EXPECT_NE(none.statusCode, 0);
}

}  // namespace
