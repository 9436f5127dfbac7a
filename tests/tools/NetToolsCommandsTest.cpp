// The commands of ping, traceroute, DNS, whois, MAC lookup, the downloads and the remote ping, driven as
// the main window drives them, with real peers on 127.0.0.1: whois servers on several loopback addresses,
// a small HTTP server, a dnsmasq and an OpenSSH sshd.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <QUdpSocket>

#include "Clock.h"
#include "HostKeyStore.h"
#include "NetToolsCommands.h"
#include "ReferenceCommands.h"
#include "ReferenceDownload.h"
#include "ScriptedDialogs.h"
#include "SshAuthenticator.h"
#include "SshdServer.h"
#include "TFrmProgress.h"
#include "TempFolder.h"
#include "TfmFileView.h"
#include "ToolJob.h"
#include "ToolViewer.h"
#include "ToolsSettings.h"
#include "Translations.h"

namespace {

// Whois servers on 127.0.0.x, all at one port: each answers with the address it was reached on and the
// question it got, then closes. A "silent" server accepts and never answers.
class WhoisServers : public QObject {
public:
    bool listen(const QList<int>& lastNumbers, bool silent = false) {
        for (int n : lastNumbers) {
            auto* server = new QTcpServer(this);
            if (!server->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(n)), port)) {
                return false;
            }
            port = server->serverPort();
            connect(server, &QTcpServer::newConnection, this, [server, silent] {
                while (QTcpSocket* s = server->nextPendingConnection()) {
                    if (silent) {
                        continue;
                    }
                    connect(s, &QTcpSocket::readyRead, s, [s] {
                        if (!s->canReadLine()) {
                            return;
                        }
                        const QByteArray question = s->readLine().trimmed();
                        s->write("server " + s->localAddress().toString().toUtf8() + "\r\nquery " + question + "\r\n");
                        s->disconnectFromHost();
                    });
                    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                }
            });
        }
        return true;
    }
    quint16 port = 0;
};

// A small HTTP/1.1 server: /ok/N gives N bytes in chunks, /missing a 404, /moved a redirect, /stall
// announces a large body, sends a little and then waits.
class HttpServer : public QObject {
public:
    bool listen() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path); }
    QByteArray lastRequest;

private:
    void answer(QTcpSocket* s) {
        QByteArray& request = m_requests[s];
        request += s->readAll();
        if (!request.contains("\r\n\r\n")) {
            return;
        }
        lastRequest = request;
        const QByteArray path = request.split(' ').value(1);
        if (path.startsWith("/ok/")) {
            const int size = path.mid(4).toInt();
            QByteArray body(size, 'x');
            body[0] = 'N';
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(size) + "\r\nConnection: close\r\n\r\n");
            for (int from = 0; from < size; from += 16384) {
                s->write(body.mid(from, 16384));
                s->flush();
            }
            s->disconnectFromHost();
        } else if (path == "/missing") {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
            s->disconnectFromHost();
        } else if (path == "/moved") {
            s->write("HTTP/1.1 302 Found\r\nLocation: /ok/10\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
        } else if (path == "/stall") {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(65536, 'p'));
        }
    }
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_requests;
};

class NetToolsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).clear();
        tunnel.ID = 1;
        tunnel.SSHHost = QStringLiteral("ssh.example.org");
        tunnel.RemoteHost = QStringLiteral("10.0.0.5");
        tunnel.RemoteMAC = QStringLiteral("00-24-1d-44-55-66");
        keys = std::make_unique<HostKeyStore>(folder.path() + QLatin1Char('/'));
        NetToolsHooks hooks;
        hooks.currentTunnel = [this]() -> std::optional<TunnelRecord> {
            if (hasTunnel) {
                return tunnel;
            }
            return std::nullopt;
        };
        hooks.strtools = &strtools;
        hooks.strtools1 = &strtools1;
        hooks.fromLogin = [this] { return fromLogin; };
        hooks.log = [this](const QString& l) { log << l; };
        hooks.showLog = [this] { recordList = false; };
        hooks.showRecords = [this] { recordList = true; };
        hooks.records = &records;
        hooks.userPass = [this](QString& u, QString& p) {
            u = user;
            p = password;
            return !user.isEmpty();
        };
        hooks.keys = keys.get();
        hooks.confirmHostKey = [this](const QString& text) {
            keyQuestions << text;
            return true;
        };
        hooks.keyFile = [this](const TunnelRecord&) { return keyFile; };
        hooks.askPassphrase = [this](const QString& file, bool again, QString& passphrase) {
            askedOffWindowThread |= QThread::currentThread() != owner.thread();
            passphraseAsks << QStringLiteral("%1%2").arg(file, again ? QStringLiteral(" again") : QString());
            if (passphrases.isEmpty()) {
                return false;
            }
            passphrase = passphrases.takeFirst();
            return true;
        };
        hooks.answerQuestions = [this](const SshQuestions& questions, QStringList& given) {
            askedOffWindowThread |= QThread::currentThread() != owner.thread();
            serverQuestions << questions;
            given = answers;
            return !answers.isEmpty();
        };
        viewer = new ToolViewer(&owner);
        net = new NetToolsCommands(hooks, viewer, &owner);
        lists = new ReferenceCommands(folder.path(), hooks, viewer, net, &owner);
    }
    void TearDown() override {
        Translations::apply(0);
        view()->close();
    }

    static void set(const char* key, const QVariant& value) { ToolsSettings::setValue(QLatin1String(key), value); }
    TfmFileView* view() { return TfmFileView::fmFileView(); }
    QString viewText() { return view()->text(); }
    void writeList(const QString& name, const QByteArray& content) {
        QFile f(folder.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readList(const QString& name) {
        QFile f(folder.path() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool waitLookup(int ms = 20000) {
        QSignalSpy spy(lists, &ReferenceCommands::lookupFinished);
        return spy.wait(ms);
    }

    TempFolder folder;
    ScriptedDialogs dialogs;
    QWidget owner;
    QTreeWidget records;
    std::unique_ptr<HostKeyStore> keys;
    TunnelRecord tunnel;
    bool hasTunnel = true;
    bool fromLogin = false;
    bool recordList = false;
    QString strtools;
    QString strtools1;
    QString user;
    QString password;
    QStringList log;
    QStringList keyQuestions;
    // The log-in of the remote commands: the tunnel's key file, the passphrases and answers to give, what
    // was asked.
    QString keyFile;
    QStringList passphrases;
    QStringList passphraseAsks;
    QStringList answers;
    QList<SshQuestions> serverQuestions;
    bool askedOffWindowThread = false;
    ToolViewer* viewer = nullptr;
    NetToolsCommands* net = nullptr;
    ReferenceCommands* lists = nullptr;
};

// What the Tools prompt proposes: the tunnel's SSH host, the last typed host when the menu came from the
// PIN window, the default host when blank; the answer is kept; an invalid answer is refused in a box.
TEST_F(NetToolsCommandsTest, HostPromptProposesAndChecks) {
    set("ToolsDefaultHost", "default.example");
    const struct {
        bool fromLogin;
        bool hasTunnel;
        const char* remembered;
        const char* proposed;
    } cases[] = {
        {false, true, "typed.example", "ssh.example.org"},
        {true, true, "typed.example", "typed.example"},
        {true, true, "", "default.example"},
        {false, false, "typed.example", "default.example"},
    };
    for (const auto& c : cases) {
        fromLogin = c.fromLogin;
        hasTunnel = c.hasTunnel;
        strtools = QString::fromLatin1(c.remembered);
        dialogs.answerInput(std::nullopt);
        EXPECT_FALSE(net->promptHost(&owner, QStringLiteral("Ping")));
        EXPECT_EQ(dialogs.proposedInputs().last(), QLatin1String(c.proposed));
    }
    EXPECT_EQ(dialogs.asked().last().title, QStringLiteral("Ping"));
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("Host"));

    fromLogin = true;
    for (int lang : {0, 1}) {
        Translations::apply(lang);
        dialogs.clear();
        dialogs.answerInput(QStringLiteral("bad host!"));
        EXPECT_FALSE(net->promptHost(&owner, QStringLiteral("Traceroute")));
        ASSERT_EQ(dialogs.asked().size(), 2);
        EXPECT_EQ(dialogs.asked().at(0).text, lang ? QStringLiteral("Хост") : QStringLiteral("Host"));
        EXPECT_EQ(dialogs.asked().at(1).kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.asked().at(1).text,
                  (lang ? QStringLiteral("Невалиден хост:\n\r") : QStringLiteral("Ivalid host:\n\r")) + "bad host!");
        EXPECT_EQ(strtools, QStringLiteral("bad host!"));  // kept for the next prompt
    }
    dialogs.answerInput(QString());  // empty: nothing runs
    EXPECT_FALSE(net->promptHost(&owner, QStringLiteral("Ping")));
    dialogs.answerInput(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(net->promptHost(&owner, QStringLiteral("Ping")), QStringLiteral("127.0.0.1"));
}

TEST_F(NetToolsCommandsTest, MacPromptDefaultAndInvalidMac) {
    tunnel.RemoteMAC.clear();
    for (int lang : {0, 1}) {
        Translations::apply(lang);
        dialogs.clear();
        dialogs.answerInput(QStringLiteral("00:24:1D:44:55"));
        lists->MACAddressLookup2Click();
        EXPECT_EQ(dialogs.proposedInputs().last(), QStringLiteral("00:24:1D:44:55:66"));
        ASSERT_EQ(dialogs.asked().size(), 2);
        EXPECT_EQ(dialogs.asked().at(0).title,
                  lang ? QStringLiteral("Проверка на MAC адрес") : QStringLiteral("MAC Address Lookup"));
        EXPECT_EQ(dialogs.asked().at(0).text, QStringLiteral("MAC"));
        EXPECT_EQ(dialogs.asked().at(1).text,
                  lang ? QStringLiteral("Невалиден МАК адрес.") : QStringLiteral("Invalid MAC address."));
    }
    // A blank remote MAC of the tunnel entry: the information box and nothing else.
    Translations::apply(0);
    dialogs.clear();
    lists->MACAddressLookup1Click();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).kind, Dialogs::Kind::Information);
    EXPECT_EQ(dialogs.asked().at(0).text, QStringLiteral("Enter valid Remote Mac Address!"));
}

TEST_F(NetToolsCommandsTest, PingAndTraceFillTheViewerLineByLine) {
    net->MyPing(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(view()->windowTitle(), QStringLiteral("Ping 127.0.0.1"));
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(view()->Memo()->palette().color(QPalette::Base), QColor(Qt::black));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewText().contains("Ping completed"); }, 20000));
    QStringList lines = viewText().split('\n');
    EXPECT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.first(), QStringLiteral("Pinging 127.0.0.1 [127.0.0.1] with 32 bytes of data:"));

    net->MyTraceroute(&owner, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(view()->windowTitle(), QStringLiteral("Traceroute 127.0.0.1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewText().contains("Trace complete."); }, 20000));
    lines = viewText().split('\n');
    ASSERT_EQ(lines.size(), 6) << viewText().toStdString();
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"Tracing route to 127.0.0.1", "over a maximum of 30 hops:", ""}));
    EXPECT_TRUE(lines.at(3).startsWith("1       ") && lines.at(3).endsWith(" ms   127.0.0.1")) << lines.at(3).toStdString();
    EXPECT_EQ(lines.mid(4), (QStringList{"", "Trace complete."}));

    // A host that cannot be resolved: the error in a box and in the viewer, no closing lines.
    dialogs.clear();
    net->MyTraceroute(&owner, QStringLiteral("no-such-host.invalid"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.asked().isEmpty(); }, 20000));
    EXPECT_EQ(dialogs.asked().first().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(viewText().endsWith(dialogs.asked().first().text));
    EXPECT_FALSE(viewText().contains("Trace complete."));
}

TEST_F(NetToolsCommandsTest, WhoisServerChoiceAndFallback) {
    WhoisServers servers;
    ASSERT_TRUE(servers.listen({9, 100, 21, 22, 43}));
    set("WhoisPort", servers.port);
    set("WhoisFallbackServer", "127.0.0.43");
    writeList("ipv4-address-space.csv", "Prefix,Designation,Date,WHOIS,Status\n"
                                        "009/8,ARIN,1992-08,127.0.0.9,LEGACY\n"
                                        "010/8,Private,1995-06,,RESERVED\n"
                                        "100/8,ARIN,2010-11,127.0.0.100,ALLOCATED\n");
    writeList("tld_serv_list", "# whois servers\n"
                               ".example.com\tVERISIGN 127.0.0.21\n"
                               ".com\t127.0.0.22\n");
    const struct {
        const char* host;
        const char* text;
    } cases[] = {
        {"9.1.2.3", "server 127.0.0.9\r\nquery 9.1.2.3\r\n"},
        {"100.1.2.3", "server 127.0.0.100\r\nquery 100.1.2.3\r\n"},
        {"host.example.com", "server 127.0.0.21\r\nquery host.example.com\r\n"},
        {"other.com", "server 127.0.0.22\r\nquery other.com\r\n"},
        {"site.org",
         "No whois server is listed for site.org; the answer comes from 127.0.0.43.\n\n"
         "server 127.0.0.43\r\nquery site.org\r\n"},
        // A block without a whois server is asked at the fallback server too.
        {"10.1.1.1",
         "No whois server is listed for 10.1.1.1; the answer comes from 127.0.0.43.\n\n"
         "server 127.0.0.43\r\nquery 10.1.1.1\r\n"},
    };
    for (const auto& c : cases) {
        lists->MyWhois(QString::fromLatin1(c.host));
        EXPECT_EQ(view()->windowTitle(), QStringLiteral("Whois ") + c.host);
        ASSERT_TRUE(waitLookup()) << c.host;
        EXPECT_EQ(viewText(), QString::fromLatin1(c.text).replace("\r\n", "\n")) << c.host;
    }
    EXPECT_TRUE(dialogs.asked().isEmpty());  // the lists are fresh: no question

    Translations::apply(1);
    lists->MyWhois(QStringLiteral("site.org"));
    ASSERT_TRUE(waitLookup());
    EXPECT_TRUE(viewText().startsWith(
        QStringLiteral("Няма whois сървър за site.org в списъците; отговорът е от 127.0.0.43.")));
}

TEST_F(NetToolsCommandsTest, ClosingTheViewerStopsTheTool) {
    WhoisServers silent;
    ASSERT_TRUE(silent.listen({9}, true));
    set("WhoisPort", silent.port);
    set("WhoisTimeout", 120);
    writeList("ipv4-address-space.csv", "Prefix,WHOIS\n009/8,127.0.0.9\n");
    lists->MyWhois(QStringLiteral("9.1.2.3"));
    ASSERT_TRUE(viewer->job()->running());
    QTest::qWait(300);
    view()->close();
    EXPECT_FALSE(viewer->job()->running());
    QTest::qWait(200);
    EXPECT_EQ(viewText(), QString());  // nothing written after the close
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_F(NetToolsCommandsTest, MacLookupAsksForAnOldListAndReadsIt) {
    writeList("oui.txt", "00-24-1D   (hex)\t\tGIGA-BYTE\n00241D     (base 16)\t\tGIGA-BYTE\n"
                         "\t\t\t\tPin-Jen City\n\t\t\t\tTaoyuan\n\t\t\t\tTW\n\n");
    FixedClock clock(QDateTime::currentDateTime().addDays(31));
    Clock::setCurrent(&clock);
    const auto restore = qScopeGuard([] { Clock::setCurrent(nullptr); });
    for (int lang : {0, 1}) {
        Translations::apply(lang);
        dialogs.clear();
        dialogs.answer(Dialogs::No);
        lists->MyMACLoockup(QStringLiteral("00:24:1D:44:55:66"));
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked().at(0).text,
                  lang ? QStringLiteral("Файл OUI.TXTе стар.\n\rСваляне на файл ")
                       : QStringLiteral("File OUI.TXT is out of date.\n\rDownload file?"));
        EXPECT_EQ(dialogs.asked().at(0).defaultButton, Dialogs::No);
        EXPECT_EQ(view()->windowTitle(), (lang ? QStringLiteral("Проверка на MAC адрес") : QStringLiteral("MAC Address Lookup")) +
                                             QStringLiteral(" 00:24:1D:44:55:66"));
        ASSERT_TRUE(waitLookup());
        EXPECT_EQ(viewText(), QStringLiteral("MAC Address/OUI\t\tVendor {Company}\n00241D     \t\tGIGA-BYTE\n\n"
                                             "\t\t\tAddress\n\t\t\tPin-Jen City\n\t\t\tTaoyuan\n\t\t\tTW"));
    }
    // Thirty days old is still fresh.
    clock.set(QFileInfo(folder.path() + "/oui.txt").lastModified().addDays(30));
    dialogs.clear();
    lists->MyMACLoockup(QStringLiteral("00-24-1d-44-55-66"));
    ASSERT_TRUE(waitLookup());
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(viewText().contains("GIGA-BYTE"));
}

TEST_F(NetToolsCommandsTest, DownloadShowsProgressAndReplacesTheFileOnlyWhenWhole) {
    HttpServer http;
    ASSERT_TRUE(http.listen());
    writeList("oui.txt", "old");
    const auto download = [&](const QString& path, bool expectOk, bool english = true) {
        set("URLOui", http.url(path));
        std::optional<bool> outcome;
        lists->UpdateDB_MAC_IP_HOST(3, true, [&](bool ok) { outcome = ok; });
        TFrmProgress* p = lists->progress();
        EXPECT_TRUE(p && p->isVisible());
        if (english) {
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Download oui.txt"));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000)) << path.toStdString();
        EXPECT_EQ(outcome.value_or(!expectOk), expectOk) << path.toStdString();
        if (english) {
            EXPECT_EQ(p->SMessage()->text(),
                      expectOk ? QStringLiteral("Download is completed!") : QStringLiteral("Download is failed!"));
            EXPECT_EQ(p->BAbort()->text(), QStringLiteral("Exit"));
        }
        EXPECT_TRUE(p->isVisible());  // stays open with the outcome
    };
    download(QStringLiteral("/missing"), false);
    EXPECT_EQ(readList("oui.txt"), "old");
    download(QStringLiteral("/moved"), false);  // redirects are not followed
    EXPECT_EQ(readList("oui.txt"), "old");
    set("DownloadMaxBytes", 1000);
    download(QStringLiteral("/ok/5000"), false);  // over the bound
    EXPECT_EQ(readList("oui.txt"), "old");
    set("DownloadMaxBytes", QVariant());

    download(QStringLiteral("/ok/200000"), true);
    EXPECT_TRUE(http.lastRequest.contains("User-Agent: Mozilla/3.0"));
    const QByteArray now = readList("oui.txt");
    EXPECT_EQ(now.size(), 200000);
    EXPECT_TRUE(now.startsWith('N'));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(folder.path() + "/oui.txt") & others, QFile::Permissions());
    EXPECT_EQ(lists->progress()->ProgressDown()->maximum(), 200000);
    EXPECT_EQ(lists->progress()->ProgressDown()->value(), 200000);
    // Exit closes the window.
    QTest::mouseClick(lists->progress()->BAbort(), Qt::LeftButton);
    EXPECT_FALSE(lists->progress()->isVisible());

    // Abort in the middle: the old file stays and no temporary file is left.
    writeList("oui.txt", "old");
    set("URLOui", http.url(QStringLiteral("/stall")));
    std::optional<bool> outcome;
    lists->UpdateDB_MAC_IP_HOST(3, true, [&](bool ok) { outcome = ok; });
    TFrmProgress* p = lists->progress();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->ProgressDown()->value() > 0; }, 20000));
    EXPECT_EQ(p->ProgressDown()->maximum(), 1000000);
    EXPECT_EQ(p->BAbort()->text(), QStringLiteral("Abort"));
    QTest::mouseClick(p->BAbort(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(p->SMessage()->text(), QStringLiteral("Download is failed!"));
    EXPECT_EQ(readList("oui.txt"), "old");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"oui.txt"});

    // In Bulgarian.
    Translations::apply(1);
    download(QStringLiteral("/missing"), false, false);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Сваляне oui.txt"));
    EXPECT_EQ(p->SMessage()->text(), QStringLiteral("Свалянето не беше успешно!"));
    EXPECT_EQ(p->BAbort()->text(), QStringLiteral("Изход"));
}

// Over HTTPS the server's certificate is checked: a certificate nobody vouches for fails the download
// and keeps the old file; once its issuer is trusted the same download succeeds.
TEST_F(NetToolsCommandsTest, HttpsChecksTheCertificate) {
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty() || !QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "no TLS here";
    }
    QTemporaryDir tls;
    QProcess make;
    make.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                         "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", tls.path() + "/k.pem", "-out",
                         tls.path() + "/c.pem"});
    ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0) << make.readAllStandardError().constData();
    QFile keyFile(tls.path() + "/k.pem");
    QFile certFile(tls.path() + "/c.pem");
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    const QSslCertificate cert(certFile.readAll());
    QSslConfiguration serverTls = QSslConfiguration::defaultConfiguration();
    serverTls.setLocalCertificate(cert);
    serverTls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    QSslServer server;
    server.setSslConfiguration(serverTls);
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                if (s->readAll().contains("\r\n\r\n")) {
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\nnew");
                    s->disconnectFromHost();
                }
            });
        }
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    set("URLOui", QStringLiteral("https://127.0.0.1:%1/oui.txt").arg(server.serverPort()));
    writeList("oui.txt", "old");
    std::optional<bool> outcome;
    lists->UpdateDB_MAC_IP_HOST(3, false, [&](bool ok) { outcome = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(readList("oui.txt"), "old");

    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(cert);
    QSslConfiguration::setDefaultConfiguration(trusting);
    const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(saved); });
    // A new address, so no connection of the first attempt is reused.
    server.close();
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    set("URLOui", QStringLiteral("https://127.0.0.1:%1/oui.txt").arg(server.serverPort()));
    outcome.reset();
    QString error;
    QObject::connect(lists->findChild<ReferenceDownload*>(), &ReferenceDownload::finished,
                     [&](bool, const QString& e) { error = e; });
    lists->UpdateDB_MAC_IP_HOST(3, false, [&](bool ok) { outcome = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    EXPECT_TRUE(*outcome) << error.toStdString();
    EXPECT_EQ(readList("oui.txt"), "new");
}

TEST_F(NetToolsCommandsTest, DnsQueryFillsTheRecordList) {
    const QString dnsmasq = QStandardPaths::findExecutable(QStringLiteral("dnsmasq"), {"/usr/sbin", "/sbin"});
    if (dnsmasq.isEmpty()) {
        GTEST_SKIP() << "dnsmasq is missing";
    }
    // A port free for UDP may still be taken for TCP by another test's connection: dnsmasq then exits at
    // once, and another port is tried.
    QProcess dns;
    const auto stop = qScopeGuard([&] {
        dns.kill();
        dns.waitForFinished(5000);
    });
    int port = 0;
    QByteArray started;
    for (int attempt = 0; attempt < 5 && dns.state() != QProcess::Running; ++attempt) {
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
        probe.close();
        dns.setProcessChannelMode(QProcess::MergedChannels);
        dns.start(dnsmasq, {"--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts",
                            "--listen-address=127.0.0.1", "--bind-interfaces", QStringLiteral("--port=%1").arg(port),
                            "--log-facility=-", "--pid-file=", "--user=root", "--host-record=tw.test,10.1.2.3",
                            "--mx-host=tw.test,mail.tw.test,10"});
        started.clear();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                dns.waitForReadyRead(100);
                started += dns.readAll();
                return started.contains("started") || dns.state() == QProcess::NotRunning;
            },
            20000));
        if (dns.state() != QProcess::Running) {
            dns.waitForFinished(5000);
        }
    }
    ASSERT_EQ(dns.state(), QProcess::Running) << started.toStdString();
    set("DNSResolver", "127.0.0.1");
    set("DNSResolverPort", port);
    tunnel.SSHHost = QStringLiteral("tw.test");
    records.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
    net->DNSRecordQuery1Click(&owner);
    EXPECT_TRUE(recordList);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !net->dnsRunning(); }, 60000));
    QStringList shown;
    for (int i = 0; i < records.topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < 4; ++c) {
            row << records.topLevelItem(i)->text(c);
        }
        shown << row.join('|');
    }
    // Types it has no data for are passed on, to nobody: refused.
    EXPECT_TRUE(shown.contains(QStringLiteral("2|-|N/A|N/A"))) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("1|A|Name|tw.test."))) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("||Address|10.1.2.3")));
    EXPECT_TRUE(shown.contains(QStringLiteral("15|MX|Name|tw.test.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("||Exchange|mail.tw.test.")));
    EXPECT_FALSE(shown.contains(QStringLiteral("old|||")));
}

TEST_F(NetToolsCommandsTest, RemotePingRunsOnTheSshHost) {
    const QString why = SshdServer::unavailableReason();
    if (!why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    SshdServer sshd;
    const QString error = sshd.start();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    tunnel.SSHHost = QStringLiteral("127.0.0.1");
    tunnel.SSHPort = sshd.port();
    tunnel.RemoteHost = QStringLiteral("127.0.0.1");
    user = SshdServer::userName();
    password = SshdServer::password();
    recordList = true;
    QSignalSpy done(net, &NetToolsCommands::remoteFinished);
    net->PingRemoteHost1Click(&owner);
    EXPECT_FALSE(recordList);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.texts().join('\n').toStdString();
    ASSERT_EQ(keyQuestions.size(), 1);  // first contact: the key is put to the user and kept
    EXPECT_TRUE(keys->knows(QStringLiteral("127.0.0.1")));
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.first(), QString());
    EXPECT_TRUE(log.at(1).contains("4 packets transmitted")) << log.join('\n').toStdString();
    EXPECT_EQ(log.last(), QStringLiteral("Ping completed"));

    // A remote host that is no host: refused before any connection, in a box and in the log.
    tunnel.RemoteHost = QStringLiteral("127.0.0.1;id");
    log.clear();
    net->PingRemoteHost1Click(&owner);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).text, QStringLiteral("Ivalid host:\n\r127.0.0.1;id"));
    EXPECT_EQ(log, QStringList{dialogs.asked().at(0).text});
    EXPECT_EQ(keyQuestions.size(), 1);

    // Credentials cancelled: nothing happens.
    user.clear();
    log.clear();
    dialogs.clear();
    net->PingRemoteHost1Click(&owner);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

// The remote ping logs in as the tunnels do. A server that takes keys only and a tunnel with an
// encrypted key file and no password: the passphrase is asked through the window (again after a wrong one)
// and kept for the next run. A server that asks its own questions: the window's answers reach it.
TEST_F(NetToolsCommandsTest, RemotePingLogsInWithAnEncryptedKeyOrTheServersQuestions) {
    const QString why = SshdServer::unavailableReason();
    if (!why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    SshAuthenticator::forgetPassphrases();
    keyFile = folder.path() + QStringLiteral("/id_remote");
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"),
                 {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                  QStringLiteral("osprey"), QStringLiteral("-f"), keyFile});
    ASSERT_TRUE(keygen.waitForFinished(30000) && keygen.exitCode() == 0);
    QFile pub(keyFile + QStringLiteral(".pub"));
    ASSERT_TRUE(pub.open(QIODevice::ReadOnly));
    SshdServer sshd;
    SshdServer::Logins logins;
    logins.password = false;
    logins.authorizedKeys = pub.readAll();
    sshd.setLogins(logins);
    ASSERT_EQ(sshd.start(), QString());
    tunnel.SSHHost = QStringLiteral("127.0.0.1");
    tunnel.SSHPort = sshd.port();
    tunnel.RemoteHost = QStringLiteral("127.0.0.1");
    user = SshdServer::userName();
    auto ping = [&] {
        log.clear();
        QSignalSpy done(net, &NetToolsCommands::remoteFinished);
        net->PingRemoteHost1Click(&owner);
        EXPECT_TRUE(done.wait(30000));
        EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.texts().join('\n').toStdString();
        EXPECT_EQ(log.value(log.size() - 1), QStringLiteral("Ping completed")) << log.join('\n').toStdString();
    };

    passphrases = {QStringLiteral("heron"), QStringLiteral("osprey")};
    ping();
    EXPECT_EQ(passphraseAsks, (QStringList{keyFile, keyFile + QStringLiteral(" again")}));
    ping();
    EXPECT_EQ(passphraseAsks.size(), 2);  // kept in memory: not asked again

    logins = {};
    logins.password = false;
    logins.keyboardInteractive = true;
    sshd.setLogins(logins);
    ASSERT_EQ(sshd.start(), QString());
    keyFile.clear();
    answers = {SshdServer::password()};
    ping();
    ASSERT_EQ(serverQuestions.size(), 1);
    ASSERT_EQ(serverQuestions.first().questions.size(), 1);
    EXPECT_TRUE(serverQuestions.first().questions.first().text.contains(QStringLiteral("assword")));
    EXPECT_FALSE(askedOffWindowThread);
}

}  // namespace
