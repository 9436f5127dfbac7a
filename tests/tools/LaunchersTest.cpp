// The launchers of the main window (PuTTY, the console SSH client, Remote Desktop, the browser) with their
// command settings pointed at a recording script, and Internet IP information against a local HTTP
// server. The tunnels the remote-host launchers start first go through a real sshd on 127.0.0.1.
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "EchoServer.h"
#include "SshdTestStart.h"
#include "TFrmInetIPInfo.h"
#include "TestSockets.h"
#include "TunnelWindowFixture.h"

namespace {

// Receives the addresses QDesktopServices would give the browser.
class BrowserRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

class LaunchersTest : public TunnelWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TunnelWindowTest::SetUp());
        // One line per start: the arguments separated by tabs, then what a -pwfile file held; the
        // environment of each start in a file of its own.
        QFile script(rec.file(QStringLiteral("record")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\n"
                      "line=''; pw=''; prev=''\n"
                      "for a in \"$@\"; do\n"
                      "  line=\"$line$a\t\"\n"
                      "  if [ \"$prev\" = -pwfile ]; then pw=$(cat \"$a\"); fi\n"
                      "  prev=$a\n"
                      "done\n"
                      "env > '" + rec.path().toUtf8() + "env.'$$\n"
                      "printf '%sPW=%s\\n' \"$line\" \"$pw\" >> '" + rec.file("log").toUtf8() + "'\n"));
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setSetting(QStringLiteral("PuttyCommand"), script.fileName());
        setSetting(QStringLiteral("TerminalCommand"), QString(script.fileName() + " -e"));
        setSetting(QStringLiteral("RDPCommand"), QString(script.fileName() + " /v:HOST:PORT"));
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    }
    void TearDown() override {
        w.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        TunnelWindowTest::TearDown();
    }
    QStringList starts() const {
        QFile f(rec.file("log"));
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Triggers the item and returns the arguments of the start it made (the -pwfile path as "<pwfile>",
    // checked to be gone once read) and, last, "PW=" with what that file held.
    QStringList launch(const char* item) {
        const qsizetype before = starts().size();
        w->action(QLatin1String(item))->trigger();
        if (!QTest::qWaitFor([&] { return starts().size() > before; }, 20000)) {
            ADD_FAILURE() << item << " started nothing";
            return {};
        }
        QStringList args = starts().at(before).split('\t');
        const qsizetype pw = args.indexOf(QStringLiteral("-pwfile"));
        if (pw >= 0 && pw + 1 < args.size()) {
            const QString file = args.at(pw + 1);
            EXPECT_TRUE(file.startsWith(QDir::tempPath() + "/tarnwick-pw-")) << file.toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(file) && !QDir(QFileInfo(file).path()).exists(); },
                                        5000))
                << file.toStdString();
            args[pw + 1] = QStringLiteral("<pwfile>");
        }
        return args;
    }
    QString environments() const {
        QString all;
        for (const QString& name : QDir(rec.path()).entryList({"env.*"})) {
            QFile f(rec.file(name));
            if (f.open(QIODevice::ReadOnly)) {
                all += QString::fromUtf8(f.readAll());
            }
        }
        return all;
    }

    TempFolder rec;
    BrowserRecorder browser;
};

const QString kStayOpen = QStringLiteral("ssh \"$@\"; exec \"${SHELL:-/bin/sh}\"");

// The SSH host launchers with the tunnel's own credentials: PuTTY gets the password through its file,
// the console client only the user; no password in any argument or environment.
TEST_F(LaunchersTest, SshHostLaunchersGiveTheExactArguments) {
    TunnelRecord t = loopbackTunnel(QStringLiteral("host"), 2222, QStringLiteral("alice"),
                                    QStringLiteral("s3cret pw"), 80);
    t = addTunnel(t);
    open(t.ID);
    EXPECT_EQ(launch("Putty1"),
              (QStringList{"-ssh", "alice@127.0.0.1", "2222", "-pwfile", "<pwfile>", "PW=s3cret pw"}));
    EXPECT_EQ(launch("SSH2"), (QStringList{"-e", "/bin/sh", "-c", kStayOpen, "ssh", "-p", "2222", "--",
                                           "alice@127.0.0.1", "PW="}));

    // No stored password: the prompt asks; without a password PuTTY gets host and port only.
    ASSERT_TRUE(TunnelStore(*data).setSSHPassword(t.ID, QString()));
    ASSERT_TRUE(TunnelStore(*data).setSSHUser(t.ID, QString()));
    open(t.ID);
    auto typeCredentials = [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EdSSHUser"))->setText(QStringLiteral("carol"));
        d.findChild<QLineEdit*>(QStringLiteral("EdSSHPass"))->setText(QStringLiteral("typed pw"));
        d.findChild<QPushButton*>(QStringLiteral("BOK"))->click();
    };
    dialogs.onDialog(QStringLiteral("TFrmUserPass"), typeCredentials);
    EXPECT_EQ(launch("Putty1"),
              (QStringList{"-ssh", "carol@127.0.0.1", "2222", "-pwfile", "<pwfile>", "PW=typed pw"}));
    EXPECT_EQ(dialogs.dialogsShown(), QStringList{"TFrmUserPass"});

    const QString env = environments();
    EXPECT_FALSE(env.isEmpty());
    EXPECT_FALSE(env.contains("s3cret pw") || env.contains("typed pw"));
    for (const QString& line : starts()) {
        EXPECT_FALSE(line.section("PW=", 0, 0).contains(" pw")) << line.toStdString();
    }

    // A program that is not there: an error box with the reason.
    setSetting(QStringLiteral("PuttyCommand"), rec.file("no-such-putty"));
    dialogs.onDialog(QStringLiteral("TFrmUserPass"), typeCredentials);
    dialogs.clear();
    const qsizetype before = starts().size();
    w->action(QStringLiteral("Putty1"))->trigger();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().at(0).kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.asked().at(0).text, "Cannot start " + rec.file("no-such-putty") + ": the program is not found.");
    EXPECT_EQ(starts().size(), before);
    // The password file offered for it is gone too.
    EXPECT_TRUE(QDir::temp().entryList({"tarnwick-pw-*"}, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// The remote-host launchers connect to the tunnel's local end and start a stopped tunnel first: with its
// credentials prompt cancelled nothing is launched; then each gets its exact arguments with the first
// login (the browser only when the setting allows credentials in the address).
TEST_F(LaunchersTest, RemoteHostLaunchersStartTheTunnelFirst) {
    SshdServer sshd;
    START_TEST_SSHD(sshd);
    EchoServer echo;
    const TunnelRecord t = addTunnel(
        loopbackTunnel(QStringLiteral("lan"), sshd.port(), SshdServer::userName(), QString(), echo.port()));
    LoginRecord login;
    login.TUNNELID = t.ID;
    login.TUser = QStringLiteral("bob");
    login.TPassword = QStringLiteral("hunter 2");
    ASSERT_TRUE(TunnelStore(*data).insertLogin(login));
    open(t.ID);

    for (const char* item : {"SSH1", "Telnet1", "RDPRemoteHost1", "WebRemoteHost1", "Browsehttps1", "SSH3"}) {
        w->action(QLatin1String(item))->trigger();
    }
    EXPECT_EQ(dialogs.dialogsShown().size(), 6);
    EXPECT_EQ(dialogs.dialogsShown().filter("TFrmUserPass").size(), 6);
    EXPECT_FALSE(w->tunnels().isRunning(t.ID));
    EXPECT_TRUE(browser.opened.isEmpty());

    dialogs.onDialog(QStringLiteral("TFrmUserPass"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EdSSHPass"))->setText(SshdServer::password());
        d.findChild<QPushButton*>(QStringLiteral("BOK"))->click();
    });
    const QString port = QString::number(t.LocalPort);
    EXPECT_EQ(launch("Telnet1"), (QStringList{"-telnet", "127.0.0.1", port, "PW="}));
    EXPECT_TRUE(w->tunnels().isRunning(t.ID));
    EXPECT_TRUE(starts().size() == 1);  // the cancelled ones launched nothing
    EXPECT_EQ(launch("SSH1"), (QStringList{"-ssh", "bob@127.0.0.1", port, "-pwfile", "<pwfile>", "PW=hunter 2"}));
    EXPECT_EQ(launch("RDPRemoteHost1"), (QStringList{"/v:127.0.0.1:" + port, "PW="}));
    EXPECT_EQ(launch("SSH3"),
              (QStringList{"-e", "/bin/sh", "-c", kStayOpen, "ssh", "-p", port, "--", "bob@127.0.0.1", "PW="}));
    EXPECT_FALSE(environments().contains("hunter 2"));

    w->action(QStringLiteral("WebRemoteHost1"))->trigger();
    setSetting(QStringLiteral("BrowseWithCredentials"), true);
    w->action(QStringLiteral("Browsehttps1"))->trigger();
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl("http://127.0.0.1:" + port),
                                           QUrl("https://bob:hunter%202@127.0.0.1:" + port)}));
    // A blank password: the address without credentials even so.
    login.TPassword = QStringLiteral("  ");
    ASSERT_TRUE(TunnelStore(*data).updateLogin(login));
    w->action(QStringLiteral("WebRemoteHost1"))->trigger();
    EXPECT_EQ(browser.opened.value(2), QUrl("http://127.0.0.1:" + port));
    EXPECT_EQ(dialogs.dialogsShown().size(), 7);  // one prompt: the tunnel started once
}

// A small HTTP server for the IP-information service: "/full/json" answers every key, "/nopostal/json"
// all but "postal", "/broken/json" text that is no JSON object.
class IpInfoServer : public QObject {
public:
    bool listen() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray request = s->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    QByteArray body;
                    if (path == "/full/json" || path == "/nopostal/json") {
                        body = R"({"ip":"203.0.113.9","hostname":"gw.example.net","city":"Plovdiv","region":"Plovdiv",)"
                               R"("country":"BG","loc":"42.1500,24.7500","org":"AS64500 Example",)" +
                               QByteArray(path == "/full/json" ? R"("postal":"4000",)" : "") +
                               R"("timezone":"Europe/Sofia"})";
                    } else {
                        body = "<html>not json</html>";
                    }
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

TEST_F(LaunchersTest, InternetIpInformationFillsWhatTheServiceAnswers) {
    IpInfoServer server;
    ASSERT_TRUE(server.listen());
    open(addTunnel(loopbackTunnel(QStringLiteral("x"), 22, QStringLiteral("u"), QStringLiteral("p"), 80)).ID);
    const char* edits[] = {"STIP", "STHostName", "STCity", "STRegion", "STCoutry",
                           "STLocation", "STOrganisation", "STPostal", "STTimeZone"};
    const QStringList full{"203.0.113.9", "gw.example.net", "Plovdiv", "Plovdiv", "BG", "42.1500,24.7500",
                           "AS64500 Example", "4000", "Europe/Sofia"};
    QStringList noPostal = full;
    noPostal[7].clear();
    const QStringList empty(9);
    const struct {
        QString base;
        QStringList fields;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/full").arg(server.port()), full},
        {QStringLiteral("http://127.0.0.1:%1/nopostal/").arg(server.port()), noPostal},
        {QStringLiteral("http://127.0.0.1:%1/broken").arg(server.port()), empty},
        {QStringLiteral("http://127.0.0.1:%1").arg(freeLocalPort()), empty},  // nobody listens
    };
    for (const auto& c : cases) {
        setSetting(QStringLiteral("IPInformationURL"), c.base);
        QStringList shown;
        bool emptyAtFirst = false;
        dialogs.onDialog(QStringLiteral("TFrmInetIPInfo"), [&](QDialog& d) {
            auto* window = static_cast<TFrmInetIPInfo*>(&d);
            // The window is up before the answer: every field still empty.
            emptyAtFirst = !window->answered() && d.findChild<QLineEdit*>("STIP")->text().isEmpty();
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->answered(); }, 20000));
            for (const char* name : edits) {
                shown << d.findChild<QLineEdit*>(QLatin1String(name))->text();
            }
        });
        w->action(QStringLiteral("InetIPInfo1"))->trigger();
        EXPECT_TRUE(emptyAtFirst) << c.base.toStdString();
        EXPECT_EQ(shown, c.fields) << c.base.toStdString();
    }
    EXPECT_TRUE(dialogs.asked().isEmpty());  // failures say nothing

    // In Bulgarian: the caption, the header and the labels (found through the field each one names).
    w->setLanguage(1);
    QStringList texts;
    dialogs.onDialog(QStringLiteral("TFrmInetIPInfo"), [&](QDialog& d) {
        texts << d.windowTitle() << d.findChild<QLabel*>("LHeader")->text();
        for (const char* name : {"STIP", "STHostName", "STCoutry", "STPostal", "STTimeZone"}) {
            for (QLabel* label : d.findChildren<QLabel*>()) {
                if (label->buddy() == d.findChild<QLineEdit*>(QLatin1String(name))) {
                    texts << label->text();
                }
            }
        }
    });
    w->action(QStringLiteral("InetIPInfo1"))->trigger();
    EXPECT_EQ(texts, (QStringList{"Интернет IP адрес информация", "Интернет IP адрес информация", "IP адрес:",
                                  "Host име:", "Държава:", "Пощенски код:", "Времева зона:"}));
}

}  // namespace

#include "LaunchersTest.moc"
