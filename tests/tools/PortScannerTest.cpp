// The scanner's logic against real listeners on 127.0.0.0/8 (every 127.x address is this machine).
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#include "KnownPorts.h"
#include "PortScanner.h"

namespace {

// Listeners on given loopback addresses at ports the system picks.
class Listeners {
public:
    int listen(const char* address, quint16 port = 0) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress(QString::fromLatin1(address)), port)) {
            return 0;
        }
        const int p = server->serverPort();
        m_servers.push_back(std::move(server));
        return p;
    }

private:
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
};

// A port nothing listens on: bound once, then let go.
int closedPort() {
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

struct ScanRun {
    QList<ScanLine> lines;
    QList<OpenPort> found;
    bool finished = false;
    bool stopped = false;

    QStringList texts() const {
        QStringList t;
        for (const ScanLine& l : lines) {
            t << l.text;
        }
        return t;
    }
};

// Connects a run to a scanner; `onLines` may act on each batch (e.g. press Stop).
void record(PortScanner& scanner, ScanRun& run, std::function<void()> onLines = {}) {
    QObject::connect(&scanner, &PortScanner::linesAdded, [&run, onLines](const QList<ScanLine>& lines) {
        run.lines += lines;
        if (onLines) {
            onLines();
        }
    });
    QObject::connect(&scanner, &PortScanner::portFound, [&run](const OpenPort& p) { run.found << p; });
    QObject::connect(&scanner, &PortScanner::finished, [&run](bool stopped) {
        run.finished = true;
        run.stopped = stopped;
    });
}

ScanRun scan(const PortScanCriteria& criteria, const PortScanner::Options& options) {
    PortScanner scanner;
    ScanRun run;
    record(scanner, run);
    const PortScanPlan plan = PortScanPlan::make(criteria);
    EXPECT_TRUE(plan.ok()) << plan.error.toStdString();
    EXPECT_TRUE(scanner.start(plan, options));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.finished; }, 120000));
    return run;
}

QString portLine(int port, const char* state) {
    return QStringLiteral("Port %1%2 is %3.").arg(port).arg(KnownPorts::GetPortDescription(port), QLatin1String(state));
}

}  // namespace

// A range scan finds exactly the open ports of each address, in port-list order, one probe at a time or
// many: the lines are the same.
TEST(PortScanner, RangeScanFindsEachAddressesOpenPorts) {
    Listeners listeners;
    const int a = listeners.listen("127.0.0.2");
    const int b = listeners.listen("127.0.0.4");
    const int c = listeners.listen("127.0.0.4");
    const int closed = closedPort();
    ASSERT_TRUE(a && b && c && closed);
    PortScanCriteria criteria;
    criteria.host = QStringLiteral("127.0.0.1-5");
    criteria.portList = true;
    criteria.portListText = QStringLiteral("%1,%2,%3,%4").arg(c).arg(closed).arg(a).arg(b);

    QStringList expected{QStringLiteral("Scan port list: ") + criteria.portListText, QString()};
    QList<OpenPort> expectedFound;
    for (int host = 1; host <= 5; ++host) {
        const QString address = QStringLiteral("127.0.0.%1").arg(host);
        expected << QStringLiteral("Scan ") + address;
        for (int port : {c, closed, a, b}) {
            const bool open = (host == 2 && port == a) || (host == 4 && (port == b || port == c));
            expected << portLine(port, open ? "openned" : "closed");
            if (open) {
                expectedFound.append({address, port, KnownPorts::GetPortDescription(port)});
            }
        }
        expected << QString();
    }
    expected << QStringLiteral("Scan completed");

    for (int parallel : {1, 3, 64}) {
        PortScanner::Options options;
        options.parallelProbes = parallel;
        const ScanRun run = scan(criteria, options);
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(run.stopped);
        QStringList texts = run.texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.takeLast().startsWith(QStringLiteral("Scan time: "))) << parallel;
        EXPECT_EQ(texts, expected) << "parallel " << parallel;
        // The open lines are the red ones, and each gives a table row.
        for (const ScanLine& l : run.lines) {
            EXPECT_EQ(l.open, l.text.endsWith(QStringLiteral(" is openned."))) << l.text.toStdString();
        }
        ASSERT_EQ(run.found.size(), expectedFound.size());
        for (qsizetype i = 0; i < run.found.size(); ++i) {
            EXPECT_EQ(run.found[i].host, expectedFound[i].host);
            EXPECT_EQ(run.found[i].port, expectedFound[i].port);
        }
    }
}

// A range from a higher to a lower address scans no host and still completes.
TEST(PortScanner, EmptyRangeStillCompletes) {
    PortScanCriteria criteria;
    criteria.host = QStringLiteral("192.168.1.5-3");
    criteria.portFrom = 22;
    criteria.portTo = 23;
    const ScanRun run = scan(criteria, {});
    QStringList texts = run.texts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts.takeLast().startsWith(QStringLiteral("Scan time: ")));
    EXPECT_EQ(texts, (QStringList{"Scan from port: 22 to port: 23", "", "Scan completed"}));
}

// Known ports with only open ports shown: the open ones only, in the table's order (not by number). The
// ports open on the address are told by connecting to each one with Qt's own socket.
TEST(PortScanner, KnownPortsShowOnlyOpenInTableOrder) {
    Listeners listeners;
    // 8000 comes after 3306 in the table; 5001 is one of the items worded differently.
    for (quint16 port : {8000, 5001, 3306}) {
        listeners.listen("127.0.0.3", port);
    }
    QList<int> open;
    for (int port : KnownPorts::ports(KnownPorts::Table::QuickCheck)) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.3"), quint16(port));
        if (s.waitForConnected(2000)) {
            open << port;
        }
    }
    for (int port : {8000, 5001, 3306}) {
        if (!open.contains(port)) {
            GTEST_SKIP() << "port " << port << " cannot be listened on at 127.0.0.3 here";
        }
    }
    PortScanCriteria criteria;
    criteria.host = QStringLiteral("127.0.0.3");
    criteria.knownPorts = true;
    PortScanner::Options options;
    options.showOnlyOpenPorts = true;
    for (int parallel : {1, 16}) {
        options.parallelProbes = parallel;
        const ScanRun run = scan(criteria, options);
        QStringList expected{QStringLiteral("Scan known ports"), QString(), QStringLiteral("Scan 127.0.0.3")};
        for (int port : open) {
            expected << portLine(port, "openned");
        }
        expected << QString() << QStringLiteral("Scan completed");
        QStringList texts = run.texts();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.takeLast().startsWith(QStringLiteral("Scan time: ")));
        EXPECT_EQ(texts, expected) << "parallel " << parallel;
        EXPECT_LT(texts.indexOf(portLine(3306, "openned")), texts.indexOf(portLine(8000, "openned")));
    }
}

// Stop ends the scan at once. A range leaves without "Scan completed" and without the time; a single host
// writes "Scan Aborted" and still the time.
TEST(PortScanner, StopInRangeAndInSingleHost) {
    for (const char* host : {"127.0.0.1-3", "127.0.0.1"}) {
        PortScanCriteria criteria;
        criteria.host = QString::fromLatin1(host);
        criteria.portFrom = 1;
        criteria.portTo = 65535;
        PortScanner scanner;
        ScanRun run;
        bool pressed = false;
        // Stop as soon as the first host's line is written.
        record(scanner, run, [&] {
            if (!pressed && run.texts().contains(QStringLiteral("Scan 127.0.0.1"))) {
                pressed = true;
                scanner.stop();
                // Stop acts before it returns.
                EXPECT_TRUE(run.finished);
                EXPECT_FALSE(scanner.running());
            }
        });
        ASSERT_TRUE(scanner.start(PortScanPlan::make(criteria), {}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.finished; }, 60000));
        EXPECT_TRUE(run.stopped);
        const QStringList texts = run.texts();
        const qsizetype aborted = texts.indexOf(QStringLiteral("Scan Aborted"));
        ASSERT_GE(aborted, 0) << host;
        EXPECT_FALSE(texts.contains(QStringLiteral("Scan completed"))) << host;
        EXPECT_FALSE(texts.contains(QStringLiteral("Scan 127.0.0.2"))) << host;
        const bool timed = texts.last().startsWith(QStringLiteral("Scan time: "));
        EXPECT_EQ(timed, criteria.host == QLatin1String("127.0.0.1")) << host;
        // Nothing comes after the scan has ended.
        const qsizetype count = run.lines.size();
        QTest::qWait(200);
        EXPECT_EQ(run.lines.size(), count);
        // A new scan can start at once.
        EXPECT_TRUE(scanner.start(PortScanPlan::make(criteria), {}));
        scanner.stop();
    }
}

// "127.0.0.1-300" is no range: it is looked up as one host name, which is not found. The lookup happens in
// a network namespace of the test's own, where the name server is a dnsmasq on its 127.0.0.1 that knows no
// name, so no query leaves the machine.
TEST(PortScanner, NameOverTheRangeLimitIsOneHostNotFound) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "network namespaces need root";
    }
    const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"), {"/usr/sbin", "/sbin", "/usr/bin"});
    const QString dnsmasq = QStandardPaths::findExecutable(QStringLiteral("dnsmasq"), {"/usr/sbin", "/sbin"});
    if (ip.isEmpty() || dnsmasq.isEmpty()) {
        GTEST_SKIP() << "ip or dnsmasq missing";
    }
    const QString ns = QStringLiteral("twkscan%1").arg(::getpid());
    const QString etc = QStringLiteral("/etc/netns/") + ns;
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(ip, args);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (!run({"netns", "add", ns})) {
        GTEST_SKIP() << "a network namespace cannot be made here";
    }
    QProcess dns;
    const auto cleanup = qScopeGuard([&] {
        dns.kill();
        dns.waitForFinished(5000);
        run({"netns", "del", ns});
        QDir(etc).removeRecursively();
    });
    ASSERT_TRUE(QDir().mkpath(etc));
    QFile resolv(etc + QStringLiteral("/resolv.conf"));
    ASSERT_TRUE(resolv.open(QIODevice::WriteOnly));
    resolv.write("nameserver 127.0.0.1\noptions timeout:2 attempts:2\n");
    resolv.close();
    ASSERT_TRUE(run({"netns", "exec", ns, ip, "link", "set", "lo", "up"}));

    // Every name is unknown to it ("--address=/#/" answers NXDOMAIN for any domain).
    dns.setProcessChannelMode(QProcess::MergedChannels);
    dns.start(ip, {"netns", "exec", ns, dnsmasq, "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv",
                   "--no-hosts", "--address=/#/", "--listen-address=127.0.0.1", "--bind-interfaces", "--port=53",
                   "--log-facility=-", "--pid-file="});
    QByteArray log;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dns.waitForReadyRead(100);
            log += dns.readAll();
            return log.contains("started") || dns.state() == QProcess::NotRunning;
        },
        20000));
    ASSERT_EQ(dns.state(), QProcess::Running) << log.constData();

    QProcess cli;
    cli.start(ip, {"netns", "exec", ns, QStringLiteral(PORT_SCAN_CLI), "127.0.0.1-300", "80"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.takeLast().startsWith(QStringLiteral("Scan time: ")));
    EXPECT_EQ(lines, (QStringList{"Scan port list: 80", "", "Scan 127.0.0.1-300", "Host: 127.0.0.1-300 not found ",
                                  "", "Scan completed"}));
}
