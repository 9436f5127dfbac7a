// Tunnels run from the main window against a real OpenSSH sshd on 127.0.0.1, with a local echo server as
// the destination: the Functions menu, the toolbar, the start after the log-in, Remove and closing.
#include <QAction>
#include <QBrush>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <cstring>

#include "EchoServer.h"
#include "ShellGuiFixture.h"
#include "SqlStatement.h"
#include "SshdServer.h"
#include "SshdTestStart.h"
#include "TFrmVhod.h"
#include "TarnwickStart.h"
#include "TempFolder.h"
#include "TestSockets.h"
#include "Translations.h"
#include "TunnelCommands.h"
#include "TunnelListModel.h"
#include "TunnelStore.h"
#include "tarnwickf.h"

namespace {

// The scripted dialogs, with something to do while a question is on the screen (while a tunnel connects,
// the host-key question is asked from inside the running command).
class HookedDialogs : public ScriptedDialogs {
public:
    std::function<void()> whileAsked;
    Button message(QWidget* parent, Kind kind, const QString& title, const QString& text, Buttons buttons,
                   Button defaultButton) override {
        if (auto hook = std::exchange(whileAsked, nullptr)) {
            hook();
        }
        return ScriptedDialogs::message(parent, kind, title, text, buttons, defaultButton);
    }
};

class MainWindowTunnelIntegrationTest : public ShellGuiTest {
protected:
    void SetUp() override {
        ShellGuiTest::SetUp();
        START_TEST_SSHD(m_sshd);
        ASSERT_NE(m_echo.port(), 0);
        ASSERT_TRUE(data->CreateDataBase(true));
        ASSERT_TRUE(data->ReopenDatabase());
    }

    // A tunnel through the test sshd (or the SSH port given) to the echo server, on a free local port.
    TunnelRecord addTunnel(const QString& name, const QString& password = SshdServer::password(), int sshPort = 0) {
        TunnelRecord t =
            loopbackTunnel(name, sshPort ? sshPort : m_sshd.port(), SshdServer::userName(), password, m_echo.port());
        EXPECT_TRUE(TunnelStore(*data).InsUpdtarnwick(t, &t.ID));
        return t;
    }
    // Runs `f` from the event loop once the tunnel connects (the command is then waiting on it) and its
    // connection has reached the silent server.
    void whenConnecting(qint64 id, SilentPort& server, std::function<void()> f) {
        const int before = server.connections();
        auto pending = std::make_shared<std::function<void()>>([&server, before, f = std::move(f)] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.connections() > before; }, 4000));
            f();
        });
        QObject::connect(
            &w->tunnels(), &TunnelController::stateChanged, w.get(), [this, id, pending](qint64 which, int state) {
                if (which == id && state == TunnelController::Connecting && *pending) {
                    QMetaObject::invokeMethod(w.get(), std::exchange(*pending, nullptr), Qt::QueuedConnection);
                }
            });
    }
    QString rowText(qint64 id) const {
        return w->tunnelModel()->index(w->tunnelModel()->rowOfId(id), TunnelListModel::TunnelName).data().toString();
    }
    static QString context(const TunnelRecord& t) {
        return QStringLiteral("Tunnel %1: SSH server 127.0.0.1:%2, local port %3.")
            .arg(t.TunnelName)
            .arg(t.SSHPort)
            .arg(t.LocalPort);
    }
    // ssh-keygen's SHA-256 fingerprint of a public key file ("SHA256:...").
    static QString keygenSha256(const QString& publicKeyFile) {
        QByteArray out;
        runProgram(
            QStringLiteral("ssh-keygen"),
            {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"), QStringLiteral("-f"), publicKeyFile},
            {}, &out);
        return QString::fromUtf8(out).section(QLatin1Char(' '), 1, 1);
    }
    void open() {
        w = std::make_unique<TFormTarnwick>(*data);
        ASSERT_TRUE(w->create());
    }
    void select(qint64 id) {
        const int row = w->tunnelModel()->rowOfId(id);
        ASSERT_GE(row, 0);
        w->grid()->setCurrentIndex(w->tunnelModel()->index(row, TunnelListModel::TunnelName));
    }
    // Whether the grid draws the tunnel's row in red.
    bool red(qint64 id) const {
        const int row = w->tunnelModel()->rowOfId(id);
        return row >= 0 && w->tunnelModel()
                                   ->index(row, TunnelListModel::TunnelName)
                                   .data(Qt::ForegroundRole)
                                   .value<QBrush>()
                                   .color() == QColor(Qt::red);
    }
    std::tuple<bool, bool, bool> toolbar() const {
        return {w->action("tbtnStart")->isEnabled(), w->action("tbtnRestart")->isEnabled(),
                w->action("tbtnStop")->isEnabled()};
    }
    QStringList logLines() const { return w->log()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    static bool carries(const TunnelRecord& t) {
        const QByteArray payload = randomBytes(300000);
        bool ok = false;
        return echoThrough(t.LocalPort, payload, &ok) == payload && ok;
    }

    HookedDialogs hooked;  // installed over the fixture's scripted dialogs
    SshdServer m_sshd;
    EchoServer m_echo;
    std::unique_ptr<TFormTarnwick> w;
};

// Start from the Functions menu with a password typed at the prompt, the running row in red through a
// re-sort, the running credentials, then Stop.
TEST_F(MainWindowTunnelIntegrationTest, StartAndStopFromTheFunctionsMenu) {
    addTunnel(QStringLiteral("other"));
    const TunnelRecord t = addTunnel(QStringLiteral("alpha"), QString());
    open();
    select(t.ID);
    w->setRecordListFlag(true);
    hooked.onDialog(QStringLiteral("TFrmUserPass"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EdSSHPass"))->setText(SshdServer::password());
        d.findChild<QPushButton*>(QStringLiteral("BOK"))->click();
    });
    w->action("PStart")->trigger();

    ASSERT_EQ(hooked.asked().size(), 1);  // the new host key, nothing else
    EXPECT_EQ(hooked.asked()[0].kind, Dialogs::Kind::Confirmation);
    EXPECT_EQ(hooked.asked()[0].buttons, Dialogs::Buttons(Dialogs::Ok) | Dialogs::Cancel);
    EXPECT_TRUE(hooked.asked()[0].text.startsWith(QStringLiteral("The authenticity of server can not be verified.")));
    EXPECT_EQ(logLines(), (QStringList{"Starting tunnel alpha.", "Tunnel alpha started."}));
    EXPECT_FALSE(w->recordListFlag());
    EXPECT_TRUE(red(t.ID));
    EXPECT_TRUE(w->findChild<QObject*>(QStringLiteral("newtunnelNEW_%1").arg(t.ID)));
    EXPECT_TRUE(w->findChild<QObject*>(QStringLiteral("newChannel_%1").arg(t.ID)));
    EXPECT_TRUE(carries(t));
    EXPECT_EQ(toolbar(), std::make_tuple(true, false, true));  // one of two runs

    // The credentials of the running tunnel win over the blank stored password: no prompt.
    const qsizetype shown = hooked.dialogsShown().size();
    QString user, password;
    EXPECT_TRUE(w->UserPass(user, password));
    EXPECT_EQ(user, SshdServer::userName());
    EXPECT_EQ(password, SshdServer::password());
    EXPECT_EQ(hooked.dialogsShown().size(), shown);

    // Sorted the other way, the row is still red and the other one is not.
    w->sortByColumn(TunnelListModel::TunnelName);
    EXPECT_EQ(w->tunnelModel()->record(0)->TunnelName, QStringLiteral("other"));
    EXPECT_TRUE(red(t.ID));
    EXPECT_FALSE(red(w->tunnelModel()->idAt(0)));

    // Restart stops first, so the blank stored password is asked for again.
    select(t.ID);
    w->log()->clear();
    hooked.onDialog(QStringLiteral("TFrmUserPass"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EdSSHPass"))->setText(SshdServer::password());
        d.findChild<QPushButton*>(QStringLiteral("BOK"))->click();
    });
    w->action("PRestart")->trigger();
    EXPECT_EQ(logLines(), (QStringList{"Stopping tunnel alpha.", "Tunnel alpha stopped.", "Starting tunnel alpha.",
                                       "Tunnel alpha started."}));
    EXPECT_EQ(hooked.dialogsShown().mid(shown), QStringList{"TFrmUserPass"});
    EXPECT_TRUE(red(t.ID));
    EXPECT_TRUE(carries(t));

    w->setRecordListFlag(true);
    w->log()->clear();
    w->action("PStop")->trigger();
    EXPECT_EQ(logLines(), (QStringList{"Stopping tunnel alpha.", "Tunnel alpha stopped."}));
    EXPECT_FALSE(w->recordListFlag());
    EXPECT_FALSE(red(t.ID));
    EXPECT_FALSE(isListening(t.LocalPort));
    EXPECT_FALSE(w->findChild<QObject*>(QStringLiteral("newtunnelNEW_%1").arg(t.ID)));
    EXPECT_EQ(toolbar(), std::make_tuple(true, false, false));
    EXPECT_EQ(hooked.asked().size(), 1);
}

// Start All through the toolbar starts only the tunnels the filter shows and skips the one without a
// password; Restart All then starts every shown one and ends on the first row; closing the window stops
// every tunnel.
TEST_F(MainWindowTunnelIntegrationTest, StartAllSkipsTheTunnelWithoutPasswordAndClosingStopsAll) {
    const TunnelRecord a = addTunnel(QStringLiteral("a first"));
    const TunnelRecord b = addTunnel(QStringLiteral("b middle"), QString());
    const TunnelRecord c = addTunnel(QStringLiteral("c last"));
    open();
    w->tunnelModel()->filter().add(QStringLiteral("TUNNELNAME"), QStringLiteral("t"));  // "a first", "c last"
    w->tunnelModel()->setFiltering(true);
    select(c.ID);
    w->action("tbtnStart")->trigger();
    EXPECT_EQ(hooked.asked().size(), 1);  // one question for the one host, no error
    EXPECT_EQ(logLines(), (QStringList{"Starting all tunnels.", "All tunnels started."}));
    EXPECT_TRUE(red(a.ID));
    EXPECT_TRUE(red(c.ID));
    EXPECT_FALSE(isListening(b.LocalPort));
    EXPECT_TRUE(carries(a));
    EXPECT_TRUE(carries(c));
    EXPECT_EQ(w->grid()->currentIndex().row(), 0);
    EXPECT_EQ(toolbar(), std::make_tuple(false, true, true));

    // Without the filter the middle one shows, still skipped without a message.
    w->Original();
    ASSERT_EQ(w->tunnelModel()->rowCount(), 3);
    select(c.ID);
    w->log()->clear();
    w->action("tbtnRestart")->trigger();
    EXPECT_EQ(logLines(), (QStringList{"Stopping all tunnels.", "All tunnels stopped.", "Starting all tunnels.",
                                       "All tunnels started."}));
    EXPECT_EQ(hooked.asked().size(), 1);
    EXPECT_TRUE(red(a.ID));
    EXPECT_FALSE(red(b.ID));
    EXPECT_TRUE(red(c.ID));
    EXPECT_FALSE(isListening(b.LocalPort));
    EXPECT_TRUE(carries(c));
    EXPECT_EQ(w->grid()->currentIndex().row(), 0);
    EXPECT_EQ(toolbar(), std::make_tuple(false, true, true));

    QSignalSpy closed(w.get(), &TFormTarnwick::closed);
    w->close();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(isListening(a.LocalPort));
    EXPECT_FALSE(isListening(c.LocalPort));
    EXPECT_FALSE(data->ABSDatabase1().isOpen());
    EXPECT_TRUE(w->tunnels().runningIds().isEmpty());
}

// "Activate on startup" starts the enabled tunnels once the right PIN is in, never with "StartNoLogin".
TEST_F(MainWindowTunnelIntegrationTest, ActivateOnStartupStartsAllAfterThePinOnly) {
    const TunnelRecord t = addTunnel(QStringLiteral("auto"));
    SqlStatement pin(data->ABSDatabase1(), QStringLiteral("insert into servconfig (PINCODE) values ('2468')"));
    ASSERT_TRUE(pin.exec());
    data->closeDatabase();
    setSetting("Active", 1);

    {
        TarnwickStart start(tmp.path());
        ASSERT_TRUE(start.start({"StartNoLogin"}));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(start.mainWindow()->tunnels().runningIds().isEmpty());
        EXPECT_FALSE(isListening(t.LocalPort));
    }
    TarnwickStart start(tmp.path());
    hooked.onDialog(QStringLiteral("TFrmVhod"), [](QDialog& d) {
        QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("EdPincode")), QStringLiteral("2468"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BVhod")), Qt::LeftButton);
    });
    ASSERT_TRUE(start.start({}));
    TFormTarnwick* main = start.mainWindow();
    QTRY_VERIFY_WITH_TIMEOUT(main->tunnels().isRunning(t.ID), 20000);
    EXPECT_TRUE(carries(t));
    EXPECT_EQ(main->log()->toPlainText(), QStringLiteral("Starting all tunnels.\nAll tunnels started."));
    main->close();
    EXPECT_FALSE(isListening(t.LocalPort));
}

// Remove of a running tunnel stops it and removes its logins; editing it while it runs is refused.
TEST_F(MainWindowTunnelIntegrationTest, RemoveOfARunningTunnelStopsItAndRemovesItsLogins) {
    const TunnelRecord t = addTunnel(QStringLiteral("doomed"));
    const TunnelRecord keep = addTunnel(QStringLiteral("kept"));
    LoginRecord login{0, t.ID, QStringLiteral("extra"), QStringLiteral("pw"), QString()};
    ASSERT_TRUE(TunnelStore(*data).insertLogin(login));
    open();
    select(t.ID);
    w->action("PStart")->trigger();
    ASSERT_TRUE(w->tunnels().isRunning(t.ID));

    hooked.clear();
    w->action("Edit1")->trigger();
    w->findChild<QToolButton*>(QStringLiteral("btnPassControl"))->click();
    EXPECT_EQ(hooked.texts(),
              (QStringList{"You can not edit a running tunnel!", "You can not edit a running tunnel!"}));

    hooked.answer(Dialogs::Yes);
    w->action("Remove1")->trigger();
    EXPECT_FALSE(isListening(t.LocalPort));
    EXPECT_FALSE(w->tunnels().isRunning(t.ID));
    EXPECT_EQ(w->tunnelModel()->rowOfId(t.ID), -1);
    EXPECT_EQ(w->tunnelModel()->rowCount(), 1);
    QList<LoginRecord> logins;
    ASSERT_TRUE(TunnelStore(*data).logins(t.ID, logins));
    EXPECT_TRUE(logins.isEmpty());
    EXPECT_FALSE(red(keep.ID));
}

// Closing the window while Start All connects its first tunnel: nothing else starts from a click meanwhile,
// the window goes at once, and the closing steps (every tunnel stopped, the store closed) run once the
// walk has ended, so no tunnel of that walk is left running.
TEST_F(MainWindowTunnelIntegrationTest, ClosingWhileStartAllConnectsStopsEveryTunnelOfTheWalk) {
    const TunnelRecord a = addTunnel(QStringLiteral("a"));
    const TunnelRecord b = addTunnel(QStringLiteral("b"));
    open();
    w->show();
    QSignalSpy closed(w.get(), &TFormTarnwick::closed);
    qsizetype shownBefore = -1, shownDuring = -1;
    bool visibleAfterClose = true;
    int closedDuring = -1;
    hooked.whileAsked = [&] {
        // The host-key question of the first tunnel: the command is still running.
        EXPECT_TRUE(w->tunnels().busy());
        shownBefore = hooked.dialogsShown().size();
        w->action("New1")->trigger();
        w->findChild<QToolButton*>(QStringLiteral("btnPassControl"))->click();
        shownDuring = hooked.dialogsShown().size();
        w->close();
        visibleAfterClose = w->isVisible();
        closedDuring = static_cast<int>(closed.size());
    };
    w->action("tbtnStart")->trigger();
    EXPECT_EQ(shownDuring, shownBefore);
    EXPECT_FALSE(visibleAfterClose);
    EXPECT_EQ(closedDuring, 0);
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
    EXPECT_TRUE(w->tunnels().runningIds().isEmpty());
    EXPECT_FALSE(isListening(a.LocalPort));
    EXPECT_FALSE(isListening(b.LocalPort));
    EXPECT_FALSE(data->ABSDatabase1().isOpen());
    EXPECT_EQ(hooked.texts().size(), 1);  // the question only, no error after the close
}

// Closing the window while Start All waits on a server that never answers: the connect is given up at once
// (its socket closed, no time-out waited out), no further tunnel of the walk connects, and the closing
// steps run as soon as the command has returned.
TEST_F(MainWindowTunnelIntegrationTest, ClosingDuringStartAllEndsTheWalkAtOnce) {
    SilentPort silent, never;
    const TunnelRecord a = addTunnel(QStringLiteral("a silent"), SshdServer::password(), silent.port());
    const TunnelRecord b = addTunnel(QStringLiteral("b never"), SshdServer::password(), never.port());
    const TunnelRecord c = addTunnel(QStringLiteral("c real"));
    open();
    w->show();
    QSignalSpy closed(w.get(), &TFormTarnwick::closed);
    whenConnecting(a.ID, silent, [&] { w->close(); });
    w->action("tbtnStart")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 20000);
    EXPECT_EQ(silent.connections(), 1);
    EXPECT_TRUE(silent.allClosedByClient());
    EXPECT_EQ(never.connections(), 0);
    EXPECT_FALSE(isListening(c.LocalPort));
    EXPECT_TRUE(hooked.asked().isEmpty());                        // neither the real server's key question nor an error
    EXPECT_EQ(logLines(), QStringList{"Starting all tunnels."});  // no time-out, nothing started
    EXPECT_TRUE(w->tunnels().runningIds().isEmpty());
    EXPECT_FALSE(data->ABSDatabase1().isOpen());
    EXPECT_FALSE(isListening(a.LocalPort));
    EXPECT_FALSE(isListening(b.LocalPort));
}

// While a tunnel connects, its row and the status bar say so (in both languages), Stop and Stop All are
// offered and cancel it at once, and the commands that must wait are disabled; afterwards all is back.
TEST_F(MainWindowTunnelIntegrationTest, AConnectingTunnelShowsItAndStopOrStopAllCancelItAtOnce) {
    SilentPort silent, next;
    const TunnelRecord slow = addTunnel(QStringLiteral("slow"), SshdServer::password(), silent.port());
    const TunnelRecord then = addTunnel(QStringLiteral("then"), SshdServer::password(), next.port());
    open();
    w->show();
    const QStringList names = {"PStart", "PRestart", "PStop",   "tbtnStart",      "tbtnRestart", "tbtnStop",
                               "New1",   "Edit1",    "Remove1", "Deletehostkey1", "Passwords1"};
    const auto enabled = [&] {
        QStringList on;
        for (const QString& name : names) {
            if (w->action(name)->isEnabled()) {
                on << name;
            }
        }
        if (w->findChild<QToolButton*>(QStringLiteral("btnPassControl"))->isEnabled()) {
            on << QStringLiteral("btnPassControl");
        }
        return on;
    };
    auto* status = w->findChild<QLabel*>(QStringLiteral("StatusConnecting"));
    ASSERT_TRUE(status);

    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        Translations::apply(language);
        const QString connecting = language == 0 ? QStringLiteral("Connecting…") : QStringLiteral("Свързване…");

        // Stop from the Functions menu on the tunnel that connects.
        select(slow.ID);
        w->log()->clear();
        QString statusSeen, rowSeen;
        QStringList enabledSeen;
        whenConnecting(slow.ID, silent, [&] {
            statusSeen = status->isVisibleTo(w.get()) ? status->text() : QString();
            rowSeen = rowText(slow.ID);
            enabledSeen = enabled();
            w->action("PStop")->trigger();
        });
        w->action("PStart")->trigger();
        EXPECT_EQ(statusSeen, connecting + QStringLiteral(" slow"));
        EXPECT_EQ(rowSeen, QStringLiteral("slow (") + connecting + QLatin1Char(')'));
        EXPECT_EQ(enabledSeen, (QStringList{"PStop", "tbtnStop"}));
        if (language == 0) {
            EXPECT_EQ(logLines(),
                      (QStringList{"Starting tunnel slow.", "Stopping tunnel slow.", "Tunnel slow stopped."}));
        } else {
            EXPECT_EQ(logLines().size(), 3);
        }
        EXPECT_TRUE(hooked.asked().isEmpty());  // a cancelled start says nothing
        EXPECT_FALSE(w->tunnels().isRunning(slow.ID));
        EXPECT_TRUE(silent.allClosedByClient());
        EXPECT_FALSE(status->isVisibleTo(w.get()));
        EXPECT_EQ(rowText(slow.ID), QStringLiteral("slow"));
        EXPECT_TRUE(enabled().contains(QStringLiteral("New1")));
        EXPECT_TRUE(enabled().contains(QStringLiteral("btnPassControl")));
        EXPECT_TRUE(w->action("tbtnStart")->isEnabled());

        // Stop All during Start All: the walk ends with the tunnel that connects.
        w->log()->clear();
        whenConnecting(slow.ID, silent, [&] { w->action("tbtnStop")->trigger(); });
        w->action("tbtnStart")->trigger();
        EXPECT_EQ(next.connections(), 0);
        EXPECT_TRUE(silent.allClosedByClient());
        EXPECT_TRUE(hooked.asked().isEmpty());
        if (language == 0) {
            EXPECT_EQ(logLines(),
                      (QStringList{"Starting all tunnels.", "Stopping all tunnels.", "All tunnels stopped."}));
        }
        EXPECT_EQ(toolbar(), std::make_tuple(true, false, false));
        EXPECT_FALSE(status->isVisibleTo(w.get()));
        EXPECT_FALSE(w->tunnels().busy());
        EXPECT_FALSE(isListening(then.LocalPort));
    }
}

// The host-key question and the start errors name the tunnel and its server; the question shows the SHA-256
// fingerprint; a changed key is refused with both fingerprints; Delete host key lets the next start ask
// again without a restart.
TEST_F(MainWindowTunnelIntegrationTest, KeyQuestionAndErrorsNameTheTunnelAndDeleteHostKeyAsksAgain) {
    const TunnelRecord t = addTunnel(QStringLiteral("keyed"));
    open();
    select(t.ID);
    w->action("PStart")->trigger();
    ASSERT_EQ(hooked.asked().size(), 1);
    const QString first = keygenSha256(m_sshd.hostKeyFile() + QStringLiteral(".pub"));
    const QString second = keygenSha256(m_sshd.hostKeyFile(true) + QStringLiteral(".pub"));
    ASSERT_TRUE(first.startsWith(QStringLiteral("SHA256:")) && second.startsWith(QStringLiteral("SHA256:")));
    const QStringList question = hooked.asked()[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(question.size(), 6);
    EXPECT_EQ(question[0], QStringLiteral("The authenticity of server can not be verified."));
    EXPECT_EQ(question[1], context(t));
    EXPECT_TRUE(question[2].startsWith(QStringLiteral("Fingerprint for the key received from server: ")));
    EXPECT_EQ(question[3], QStringLiteral("SHA-256 fingerprint: %1.").arg(first));
    ASSERT_TRUE(w->tunnels().isRunning(t.ID));
    w->action("PStop")->trigger();

    // The server's key changes: refused, with the stored and the presented fingerprints.
    ASSERT_TRUE(m_sshd.start(true).isEmpty());
    hooked.clear();
    w->log()->clear();
    w->action("PStart")->trigger();
    ASSERT_EQ(hooked.asked().size(), 1);
    EXPECT_EQ(hooked.asked()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(hooked.asked()[0].text,
              QStringLiteral("Host key not verified.\nPlease delete host key, restart application and try again.\n"
                             "The server 127.0.0.1 presented a different key than the one stored for it.\n"
                             "Stored key: %1\nPresented key: %2\n")
                      .arg(first, second) +
                  context(t));
    EXPECT_EQ(logLines(), (QStringList{"Starting tunnel keyed.",
                                       QStringLiteral("Tunnel keyed did not start (SSH server 127.0.0.1:%1, local port "
                                                      "%2): Host key not verified")
                                           .arg(t.SSHPort)
                                           .arg(t.LocalPort)}));

    // Delete host key, then Start: asked again (the new key), no restart needed.
    hooked.clear();
    w->action("Deletehostkey1")->trigger();
    EXPECT_EQ(hooked.texts(), QStringList{"Host key deleted successful.\nRestart application and try again."});
    hooked.clear();
    w->action("PStart")->trigger();
    ASSERT_EQ(hooked.asked().size(), 1);
    EXPECT_EQ(hooked.asked()[0].kind, Dialogs::Kind::Confirmation);
    EXPECT_TRUE(hooked.asked()[0].text.contains(QStringLiteral("SHA-256 fingerprint: %1.").arg(second)));
    EXPECT_TRUE(w->tunnels().isRunning(t.ID));
    EXPECT_TRUE(carries(t));
}

// Start All over tunnels that fail: each error box says which tunnel and which server or port, after the
// text it always had; the log has one line per failed tunnel.
TEST_F(MainWindowTunnelIntegrationTest, StartAllErrorsNameEachTunnel) {
    const int refused = freeLocalPort();
    const TunnelRecord x = addTunnel(QStringLiteral("x refused"), SshdServer::password(), refused);
    const TunnelRecord y = addTunnel(QStringLiteral("y refused"), SshdServer::password(), refused);
    const TunnelRecord z = addTunnel(QStringLiteral("z taken"));
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, quint16(z.LocalPort)));
    open();
    w->action("tbtnStart")->trigger();
    // x, y, the key question of z's server, z.
    ASSERT_EQ(hooked.asked().size(), 4);
    const QList<std::pair<int, TunnelRecord>> errors = {{0, x}, {1, y}, {3, z}};
    for (const auto& [i, t] : errors) {
        SCOPED_TRACE(t.TunnelName.toStdString());
        EXPECT_EQ(hooked.asked()[i].kind, Dialogs::Kind::Error);
        const QStringList lines = hooked.asked()[i].text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_FALSE(lines[0].isEmpty());
        EXPECT_EQ(lines[1], context(t));
    }
    EXPECT_EQ(hooked.asked()[3].text.section(QLatin1Char('\n'), 0, 0),
              QString::fromLocal8Bit(std::strerror(EADDRINUSE)));
    EXPECT_NE(hooked.asked()[0].text, hooked.asked()[1].text);
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0], QStringLiteral("Starting all tunnels."));
    EXPECT_TRUE(
        log[1].startsWith(QStringLiteral("Tunnel x refused did not start (SSH server 127.0.0.1:%1, local port %2): ")
                              .arg(refused)
                              .arg(x.LocalPort)));
    EXPECT_TRUE(
        log[3].startsWith(QStringLiteral("Tunnel z taken did not start (SSH server 127.0.0.1:%1, local port %2): ")
                              .arg(z.SSHPort)
                              .arg(z.LocalPort)));
}

// Remove all tunnels while some run: they stop, and the toolbar no longer offers Restart All or Stop All.
TEST_F(MainWindowTunnelIntegrationTest, RemoveAllWithRunningTunnelsLeavesNoStopOrRestartOffered) {
    const TunnelRecord a = addTunnel(QStringLiteral("one"));
    const TunnelRecord b = addTunnel(QStringLiteral("two"));
    open();
    w->action("tbtnStart")->trigger();
    ASSERT_EQ(toolbar(), std::make_tuple(false, true, true));
    hooked.answer(Dialogs::Yes);
    w->action("Removeall1")->trigger();
    EXPECT_EQ(w->tunnelModel()->rowCount(), 0);
    EXPECT_TRUE(w->tunnels().runningIds().isEmpty());
    EXPECT_FALSE(isListening(a.LocalPort));
    EXPECT_FALSE(isListening(b.LocalPort));
    EXPECT_FALSE(w->action("tbtnRestart")->isEnabled());
    EXPECT_FALSE(w->action("tbtnStop")->isEnabled());
}

}  // namespace

namespace {

// The State column (shown last) and the row styles follow a tunnel through its states, in both languages,
// and the status bar counts the tunnels in each.
TEST_F(MainWindowTunnelIntegrationTest, StateColumnAndRowStylesFollowTheTunnel) {
    const TunnelRecord t = addTunnel(QStringLiteral("kept"));
    const TunnelRecord idle = addTunnel(QStringLiteral("idle"));
    {
        // The tests' keep-alive: 1 s x 3 (the window reads it when it is built).
        QSettings settings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
        settings.setValue(QStringLiteral("KeepAliveInterval"), 1);
        settings.setValue(QStringLiteral("KeepAliveCount"), 3);
    }
    open();
    w->show();
    TunnelListModel* model = w->tunnelModel();
    EXPECT_EQ(model->columnCount() - 1, int(TunnelListModel::State));
    EXPECT_FALSE(w->grid()->isColumnHidden(TunnelListModel::State));
    auto* counts = w->findChild<QLabel*>(QStringLiteral("StatusTunnels"));
    ASSERT_TRUE(counts);

    struct Look {
        QString en, bg;  // the start of the State cell's text
        QColor color;    // of the whole row; invalid: the default
        bool italic;
    };
    const auto expectLook = [&](qint64 id, const Look& look, const QString& countsEn, const QString& countsBg) {
        for (const int language : {0, 1}) {
            SCOPED_TRACE(language);
            Translations::apply(language);
            QCoreApplication::processEvents();  // the window re-labels itself
            EXPECT_EQ(model->headerData(TunnelListModel::State, Qt::Horizontal).toString(),
                      language == 0 ? QStringLiteral("State") : QStringLiteral("Състояние"));
            const QModelIndex state = model->index(model->rowOfId(id), TunnelListModel::State);
            const QString text = state.data().toString();
            EXPECT_TRUE(text.startsWith(language == 0 ? look.en : look.bg)) << text.toStdString();
            for (const int column : {int(TunnelListModel::TunnelName), int(TunnelListModel::State)}) {
                const QModelIndex cell = model->index(state.row(), column);
                const QVariant brush = cell.data(Qt::ForegroundRole);
                EXPECT_EQ(brush.isValid() ? brush.value<QBrush>().color() : QColor(), look.color) << column;
                EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().italic(), look.italic) << column;
            }
            EXPECT_EQ(counts->text(), language == 0 ? countsEn : countsBg);
            EXPECT_EQ(counts->isVisibleTo(w.get()), countsEn != QStringLiteral("0 running, 0 reconnecting, 0 failed"));
        }
        Translations::apply(0);
    };
    const auto waitFor = [&](TunnelController::State state) {
        return QTest::qWaitFor([&] { return w->tunnels().status(t.ID).state == state; }, 30000);
    };

    expectLook(idle.ID, {QStringLiteral("Stopped"), QStringLiteral("Спрян"), QColor(), false},
               QStringLiteral("0 running, 0 reconnecting, 0 failed"),
               QStringLiteral("0 работят, 0 се свързват отново, 0 неуспешни"));
    select(t.ID);
    w->action("PStart")->trigger();
    ASSERT_TRUE(w->tunnels().isRunning(t.ID));
    expectLook(t.ID, {QStringLiteral("Running"), QStringLiteral("Работи"), QColor(Qt::red), false},
               QStringLiteral("1 running, 0 reconnecting, 0 failed"),
               QStringLiteral("1 работят, 0 се свързват отново, 0 неуспешни"));

    m_sshd.kill();
    ASSERT_TRUE(waitFor(TunnelController::Reconnecting));
    expectLook(t.ID,
               {QStringLiteral("Reconnecting (attempt "), QStringLiteral("Повторно свързване (опит "),
                QColor(0xB3, 0x50, 0x00), true},
               QStringLiteral("0 running, 1 reconnecting, 0 failed"),
               QStringLiteral("0 работят, 1 се свързват отново, 0 неуспешни"));
    EXPECT_EQ(logLines().filter(QStringLiteral("Tunnel kept dropped: ")).size(), 1);
    EXPECT_EQ(logLines().filter(QStringLiteral("Tunnel kept: reconnecting, attempt 1 in ")).size(), 1);

    // Back with another key: refused without a question, the tunnel ends.
    ASSERT_TRUE(m_sshd.start(true).isEmpty());
    ASSERT_TRUE(waitFor(TunnelController::Failed));
    expectLook(t.ID, {QStringLiteral("Failed: "), QStringLiteral("Неуспешен: "), QColor(0x80, 0x80, 0x80), false},
               QStringLiteral("0 running, 0 reconnecting, 1 failed"),
               QStringLiteral("0 работят, 0 се свързват отново, 1 неуспешни"));
    const QModelIndex failed = model->index(model->rowOfId(t.ID), TunnelListModel::State);
    EXPECT_TRUE(failed.data(Qt::ToolTipRole).toString().contains(QStringLiteral("presented a different key")));
    EXPECT_TRUE(failed.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(hooked.asked().size(), 1);  // the first start's question only
    EXPECT_FALSE(w->tunnels().isRunning(t.ID));
    EXPECT_TRUE(w->action("tbtnStart")->isEnabled());

    // Stop clears it.
    w->action("PStop")->trigger();
    expectLook(t.ID, {QStringLiteral("Stopped"), QStringLiteral("Спрян"), QColor(), false},
               QStringLiteral("0 running, 0 reconnecting, 0 failed"),
               QStringLiteral("0 работят, 0 се свързват отново, 0 неуспешни"));
    QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"))
        .remove(QStringLiteral("KeepAliveInterval"));
    QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).remove(QStringLiteral("KeepAliveCount"));
}

}  // namespace
