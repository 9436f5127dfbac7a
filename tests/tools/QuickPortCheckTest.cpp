// The main window's quick port check (Functions → Port Scan → Local Port / SSH Port / Remote Port) and
// Tools → Port Scan, in both languages, with a real sshd for the tunnel that Remote Port starts first.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTcpServer>
#include <QTest>

#include "EchoServer.h"
#include "SshdTestStart.h"
#include "TestSockets.h"
#include "TunnelWindowFixture.h"

namespace {

class QuickPortCheckTest : public TunnelWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TunnelWindowTest::SetUp());
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    }
    QStringList logLines() const { return w->log()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // Triggers a quick check and waits for its last line.
    void check(const char* item) {
        QAction* a = w->action(QLatin1String(item));
        ASSERT_TRUE(a && a->isEnabled()) << item;
        a->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return a->isEnabled(); }, 30000)) << item;
    }

    QTcpServer listener;
};

// Local Port finds the tunnel's local port open; SSH Port finds a closed one and says why, in a box and in
// the log; in English and in Bulgarian. The check runs off the window's thread: its entries wait meanwhile.
TEST_F(QuickPortCheckTest, LocalAndSshPortInBothLanguages) {
    TunnelRecord t = loopbackTunnel(QStringLiteral("web"), freeLocalPort(), QStringLiteral("u"),
                                    QStringLiteral("p"), 80);
    t.LocalPort = listener.serverPort();
    t = addTunnel(t);
    open(t.ID);
    w->setRecordListFlag(true);

    for (int lang : {0, 1}) {
        w->setLanguage(lang);
        w->log()->clear();
        dialogs.clear();
        w->showTab(0);
        QAction* local = w->action(QStringLiteral("LocalPort1"));
        local->trigger();
        // Started, not finished: the entries wait and the log pane shows.
        EXPECT_FALSE(local->isEnabled());
        EXPECT_FALSE(w->action(QStringLiteral("RemotePort1"))->isEnabled());
        EXPECT_FALSE(w->recordListFlag());
        EXPECT_EQ(w->findChild<QTabBar*>(QStringLiteral("TabControl1"))->currentIndex(), 1);
        EXPECT_FALSE(w->grid()->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return local->isEnabled(); }, 30000));
        const QString port = QString::number(t.LocalPort);
        const QStringList english{"Scan started", "Port " + port + " is openned", "Scan completed"};
        const QStringList bulgarian{"Стартира сканирането", "Порт " + port + " е отворен",
                                    "Сканирането завърши успешно"};
        EXPECT_EQ(logLines(), lang == 0 ? english : bulgarian);
        EXPECT_TRUE(dialogs.asked().isEmpty());

        w->log()->clear();
        check("SSHPort1");
        const QString refused = lang == 0 ? QStringLiteral("Cannot connect to 127.0.0.1:%1: Connection refused")
                                          : QStringLiteral("Не може да се осъществи връзка с 127.0.0.1:%1: "
                                                           "Connection refused");
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.asked()[0].text, refused.arg(t.SSHPort));
        EXPECT_EQ(logLines(), lang == 0 ? (QStringList{"Scan started", refused.arg(t.SSHPort), "Scan failed"})
                                        : (QStringList{"Стартира сканирането", refused.arg(t.SSHPort),
                                                       "Сканирането не беше успешно"}));
    }
}

// Remote Port starts a tunnel that does not run first, as Start does; a cancelled credentials prompt drops
// the check; a running tunnel is checked at once.
TEST_F(QuickPortCheckTest, RemotePortStartsTheTunnelFirst) {
    SshdServer sshd;
    START_TEST_SSHD(sshd);
    EchoServer echo;
    const TunnelRecord t = addTunnel(
        loopbackTunnel(QStringLiteral("db"), sshd.port(), SshdServer::userName(), QString(), echo.port()));
    open(t.ID);

    // No password stored: the prompt is cancelled, so nothing is checked.
    w->action(QStringLiteral("RemotePort1"))->trigger();
    EXPECT_EQ(logLines(), QStringList{"Starting tunnel db."});
    EXPECT_EQ(dialogs.dialogsShown(), QStringList{"TFrmUserPass"});
    EXPECT_FALSE(w->tunnels().isRunning(t.ID));

    w->log()->clear();
    dialogs.onDialog(QStringLiteral("TFrmUserPass"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EdSSHPass"))->setText(SshdServer::password());
        d.findChild<QPushButton*>(QStringLiteral("BOK"))->click();
    });
    check("RemotePort1");
    const QString port = QString::number(echo.port());
    EXPECT_EQ(logLines(), (QStringList{"Starting tunnel db.", "Tunnel db started.", "Scan started",
                                       "Port " + port + " is openned", "Scan completed"}));
    EXPECT_TRUE(w->tunnels().isRunning(t.ID));

    w->log()->clear();
    check("RemotePort1");
    EXPECT_EQ(logLines(), (QStringList{"Scan started", "Port " + port + " is openned", "Scan completed"}));

    w->setLanguage(1);
    w->log()->clear();
    check("RemotePort1");
    EXPECT_EQ(logLines(), (QStringList{"Стартира сканирането", "Порт " + port + " е отворен",
                                       "Сканирането завърши успешно"}));
}

// Tools → Port Scan opens the scanner window.
TEST_F(QuickPortCheckTest, ToolsPortScanOpensTheScanner) {
    const TunnelRecord t = addTunnel(loopbackTunnel(QStringLiteral("x"), 22, QStringLiteral("u"), QStringLiteral("p"), 80));
    open(t.ID);
    QAction* item = w->action(QStringLiteral("PortScan2"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(dialogs.dialogsShown(), QStringList{"TFrmPortScan"});
}

}  // namespace
