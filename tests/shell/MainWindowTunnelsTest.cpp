// The tunnel commands of the main window without a peer: the Add / Edit menu, "Passwords", the
// change-credentials button and the toolbar's Start All / Stop All on tunnels that have nothing to start.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "ShellFixture.h"
#include "ShellGuiFixture.h"
#include "TunnelListModel.h"
#include "TunnelStore.h"
#include "tarnwickf.h"

namespace {

class MainWindowTunnelsTest : public ShellGuiTest {
protected:
    void open() {
        w = std::make_unique<TFormTarnwick>(*data);
        ASSERT_TRUE(w->create());
    }
    // Stores a tunnel without starting anything; the returned ID is 0 on failure.
    qint64 addTunnel(const QString& name, int localPort, const QString& user, const QString& password) {
        TunnelRecord t;
        t.TunnelName = name;
        t.LocalPort = localPort;
        t.SSHHost = QStringLiteral("127.0.0.1");
        t.SSHPort = 22;
        t.SSHUser = user;
        t.SSHPassword = password;
        t.RemoteHost = QStringLiteral("127.0.0.1");
        t.RemotePort = 80;
        qint64 id = 0;
        EXPECT_TRUE(TunnelStore(*data).InsUpdtarnwick(t, &id));
        return id;
    }
    void select(qint64 id) {
        const int row = w->tunnelModel()->rowOfId(id);
        ASSERT_GE(row, 0);
        w->grid()->setCurrentIndex(w->tunnelModel()->index(row, TunnelListModel::TunnelName));
    }
    QStringList names() const {
        QStringList out;
        for (const TunnelRecord& t : w->shownTunnels()) {
            out << t.TunnelName;
        }
        return out;
    }
    std::tuple<bool, bool, bool> toolbar() const {
        return {w->action("tbtnStart")->isEnabled(), w->action("tbtnRestart")->isEnabled(),
                w->action("tbtnStop")->isEnabled()};
    }
    std::unique_ptr<TFormTarnwick> w;
};

TEST_F(MainWindowTunnelsTest, AddEditMenuRunsTheStoreCommandsOnTheCurrentRow) {
    ASSERT_TRUE(data->CreateDataBase(true));
    ASSERT_TRUE(data->ReopenDatabase());
    ASSERT_TRUE(ShellFixture::insertSample(data->ABSDatabase1()));
    open();
    for (const char* n : {"New1", "Edit1", "Copy1", "Remove1", "Removeall1", "Passwords1", "ChUser", "ChAllPassword"}) {
        EXPECT_TRUE(w->action(QLatin1String(n))->isEnabled()) << n;
    }

    // New: the editor, then the list holds the new tunnel.
    dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtTunnelName"))->setText(QStringLiteral("Build server"));
        d.findChild<QLineEdit*>(QStringLiteral("txtLocalPort"))->setText(QStringLiteral("4022"));
        d.findChild<QLineEdit*>(QStringLiteral("txtSSHHost"))->setText(QStringLiteral("build.example.org"));
        d.findChild<QLineEdit*>(QStringLiteral("txtRemoteHost"))->setText(QStringLiteral("10.9.9.9"));
        d.findChild<QLineEdit*>(QStringLiteral("txtRemotePort"))->setText(QStringLiteral("22"));
        d.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    w->action("New1")->trigger();
    EXPECT_EQ(names(), (QStringList{"Build server", "Home NAS", "Mail relay", "Office RDP", "Web admin"}));

    // Edit works on the current row: its values are in the editor, the change shows in the list.
    const qint64 mail = w->tunnelModel()->idAt(2);
    select(mail);
    QString editedName;
    dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [&](QDialog& d) {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("txtTunnelName"));
        editedName = name->text();
        name->setText(QStringLiteral("Mail relay 2"));
        d.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    w->action("Edit1")->trigger();
    EXPECT_EQ(editedName, QStringLiteral("Mail relay"));
    EXPECT_EQ(w->currentTunnel()->TunnelName, QStringLiteral("Mail relay 2"));

    // Passwords opens the logins of the current tunnel.
    QString loginsTitle;
    dialogs.onDialog(QStringLiteral("TFrmLogins"),
                     [&](QDialog& d) { loginsTitle = d.findChild<QLabel*>(QStringLiteral("STTunelName"))->text(); });
    w->action("Passwords1")->trigger();
    EXPECT_EQ(loginsTitle, QStringLiteral("Mail relay 2"));

    // Remove asks first; No keeps the tunnel, Yes removes it.
    w->action("Remove1")->trigger();
    EXPECT_EQ(dialogs.asked().constLast().text, QStringLiteral("Are your sure?"));
    EXPECT_EQ(w->tunnelModel()->rowCount(), 5);
    dialogs.answer(Dialogs::Yes);
    w->action("Remove1")->trigger();
    EXPECT_EQ(names(), (QStringList{"Build server", "Home NAS", "Office RDP", "Web admin"}));

    // Remove all clears the filter too.
    w->tunnelModel()->filter().add(QStringLiteral("TUNNELNAME"), QStringLiteral("Home"));
    w->tunnelModel()->setFiltering(true);
    dialogs.answer(Dialogs::Yes);
    w->action("Removeall1")->trigger();
    EXPECT_EQ(w->tunnelModel()->totalRows(), 0);
    EXPECT_FALSE(w->tunnelModel()->filtering());
}

TEST_F(MainWindowTunnelsTest, PassControlMenuOnlyChoosesTheModeTheButtonRunsIt) {
    ASSERT_TRUE(data->CreateDataBase(true));
    ASSERT_TRUE(data->ReopenDatabase());
    const qint64 a = addTunnel(QStringLiteral("a"), 4101, QStringLiteral("old"), QStringLiteral("pw"));
    const qint64 b = addTunnel(QStringLiteral("b"), 4102, QStringLiteral("older"), QStringLiteral("pw"));
    open();
    const qsizetype shown = dialogs.dialogsShown().size();
    w->action("ChAllUser")->trigger();
    EXPECT_EQ(dialogs.dialogsShown().size(), shown);
    EXPECT_TRUE(w->action("ChAllUser")->isChecked());
    EXPECT_FALSE(w->action("ChUser")->isChecked());

    QString title;
    bool oldUserShown = true;
    dialogs.onDialog(QStringLiteral("TFrmUserPassControl"), [&](QDialog& d) {
        title = d.findChild<QLabel*>(QStringLiteral("LblTunnelName"))->text();
        oldUserShown = d.findChild<QLineEdit*>(QStringLiteral("EdSSHUser"))->isVisible();
        d.findChild<QLineEdit*>(QStringLiteral("EdNewSSHUser"))->setText(QStringLiteral("admin"));
        d.findChild<QPushButton*>(QStringLiteral("BOK"))->click();
    });
    w->findChild<QToolButton*>(QStringLiteral("btnPassControl"))->click();
    EXPECT_EQ(dialogs.dialogsShown().mid(shown), QStringList{"TFrmUserPassControl"});
    EXPECT_EQ(title, QStringLiteral("Change All SSH Users"));
    EXPECT_FALSE(oldUserShown);
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral("Change competed succesfuly."));
    std::optional<TunnelRecord> ra, rb;
    ASSERT_TRUE(TunnelStore(*data).tunnel(a, ra));
    ASSERT_TRUE(TunnelStore(*data).tunnel(b, rb));
    EXPECT_EQ(ra->SSHUser, QStringLiteral("admin"));
    EXPECT_EQ(rb->SSHUser, QStringLiteral("admin"));
    // The list shows the change.
    EXPECT_EQ(w->currentTunnel()->SSHUser, QStringLiteral("admin"));
}

// Start All with no tunnel that has both a user and a password: nothing connects, the walk ends on the
// first row, and the toolbar follows Start All, the Functions menu and Stop All.
TEST_F(MainWindowTunnelsTest, StartAllWithNothingToStartFollowsTheToolbarRules) {
    ASSERT_TRUE(data->CreateDataBase(true));
    ASSERT_TRUE(data->ReopenDatabase());
    addTunnel(QStringLiteral("a"), 4201, QStringLiteral("u"), QString());
    const qint64 b = addTunnel(QStringLiteral("b"), 4202, QString(), QStringLiteral("pw"));
    addTunnel(QStringLiteral("c"), 4203, QStringLiteral("u"), QStringLiteral("  "));
    open();
    EXPECT_EQ(toolbar(), std::make_tuple(true, false, false));
    select(b);
    w->setRecordListFlag(true);

    w->action("tbtnStart")->trigger();
    EXPECT_EQ(w->log()->toPlainText(), QStringLiteral("Starting all tunnels.\nAll tunnels started."));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_FALSE(w->recordListFlag());
    EXPECT_EQ(w->grid()->currentIndex().row(), 0);
    EXPECT_EQ(toolbar(), std::make_tuple(false, true, true));
    // Marking another command ready leaves the tunnel buttons as they are.
    w->setFeatureReady(QStringLiteral("Backup1"), true);
    EXPECT_EQ(toolbar(), std::make_tuple(false, true, true));

    // The Functions menu sees that nothing runs.
    emit w->menu(QStringLiteral("FunctionsMenu"))->aboutToShow();
    EXPECT_EQ(toolbar(), std::make_tuple(true, false, false));

    w->log()->clear();
    w->action("tbtnStart")->trigger();
    w->action("tbtnStop")->trigger();
    EXPECT_EQ(w->log()->toPlainText(), QStringLiteral("Starting all tunnels.\nAll tunnels started.\n"
                                                      "Stopping all tunnels.\nAll tunnels stopped."));
    EXPECT_EQ(toolbar(), std::make_tuple(true, false, false));

    // Start All on an empty list does nothing.
    dialogs.answer(Dialogs::Yes);
    w->action("Removeall1")->trigger();
    w->log()->clear();
    w->action("tbtnStart")->trigger();
    EXPECT_TRUE(w->log()->toPlainText().isEmpty());
    EXPECT_EQ(toolbar(), std::make_tuple(true, false, false));
}

TEST_F(MainWindowTunnelsTest, DeleteHostKeyOfAHostNeverAcceptedSaysItCannotBeDeleted) {
    ASSERT_TRUE(data->CreateDataBase(true));
    ASSERT_TRUE(data->ReopenDatabase());
    addTunnel(QStringLiteral("a"), 4301, QStringLiteral("u"), QStringLiteral("pw"));
    open();
    w->action("Deletehostkey1")->trigger();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Host key cannot be deleted."));
}

// "Reconnect when dropped" in the tunnel's pop-up menu follows the current tunnel; unchecking it leaves that
// tunnel out of reconnecting (stored, and the engine knows at once), checking it again takes it back. A
// save in Settings reaches the engine as well, without a restart.
TEST_F(MainWindowTunnelsTest, ReconnectWhenDroppedPerTunnelAndSettingsReachTheEngine) {
    ASSERT_TRUE(data->CreateDataBase(true));
    ASSERT_TRUE(data->ReopenDatabase());
    const qint64 a = addTunnel(QStringLiteral("alpha"), 4101, QStringLiteral("u"), QStringLiteral("p"));
    const qint64 b = addTunnel(QStringLiteral("beta"), 4102, QStringLiteral("u"), QStringLiteral("p"));
    open();
    QMenu* functions = w->menu(QStringLiteral("FunctionsMenu"));
    QAction* reconnect = w->action(QStringLiteral("PReconnect"));
    ASSERT_NE(reconnect, nullptr);
    const QList<QAction*> items = functions->actions();
    EXPECT_EQ(items.indexOf(reconnect), items.indexOf(w->action(QStringLiteral("PStop"))) + 1);
    const auto popUp = [&](qint64 id) {
        select(id);
        emit functions->aboutToShow();
        return reconnect->isVisible() && reconnect->isEnabled() && reconnect->isCheckable();
    };
    const auto stored = [] { return setting(QStringLiteral("NoReconnectTunnels")).toStringList(); };

    ASSERT_TRUE(popUp(a));
    EXPECT_TRUE(reconnect->isChecked());
    reconnect->trigger();
    EXPECT_EQ(stored(), QStringList{QString::number(a)});
    EXPECT_FALSE(w->tunnels().reconnects(a));
    EXPECT_TRUE(w->tunnels().reconnects(b));
    ASSERT_TRUE(popUp(b));
    EXPECT_TRUE(reconnect->isChecked());
    ASSERT_TRUE(popUp(a));
    EXPECT_FALSE(reconnect->isChecked());
    // Run as a favourite, with the mark still showing the other tunnel: it turns the current one over.
    select(b);
    reconnect->trigger();
    EXPECT_EQ(stored(), (QStringList{QString::number(a), QString::number(b)}));
    EXPECT_FALSE(w->tunnels().reconnects(b));
    ASSERT_TRUE(popUp(a));
    reconnect->trigger();
    EXPECT_EQ(stored(), QStringList{QString::number(b)});
    EXPECT_TRUE(w->tunnels().reconnects(a));

    dialogs.onDialog(QStringLiteral("TFrmConf"), [](QDialog& conf) {
        conf.findChild<QLineEdit*>(QStringLiteral("EdPINCode"))->setText(QStringLiteral("1234"));
        conf.findChild<QLineEdit*>(QStringLiteral("EdPINCodeConfirm"))->setText(QStringLiteral("1234"));
        conf.findChild<QCheckBox*>(QStringLiteral("CBReconnectTunnels"))->setChecked(false);
        conf.findChild<QSpinBox*>(QStringLiteral("SEKeepAliveInterval"))->setValue(9);
        conf.findChild<QSpinBox*>(QStringLiteral("SEKeepAliveCount"))->setValue(4);
        conf.findChild<QPushButton*>(QStringLiteral("BSave"))->click();
    });
    w->action(QStringLiteral("sbSettings"))->trigger();
    EXPECT_EQ(dialogs.dialogsShown(), QStringList{QStringLiteral("TFrmConf")});
    EXPECT_EQ(w->tunnels().supervision().keepAliveSeconds, 9);
    EXPECT_EQ(w->tunnels().supervision().keepAliveCount, 4);
    EXPECT_FALSE(w->tunnels().reconnects(a));
    EXPECT_FALSE(w->tunnels().reconnects(b));

    w->setLanguage(1);
    EXPECT_EQ(reconnect->text(), QStringLiteral("Свързва отново при прекъсване"));
    w->setLanguage(0);
    EXPECT_EQ(reconnect->text(), QStringLiteral("Reconnect when dropped"));
}

// A deleted tunnel takes its "Reconnect when dropped" choice with it (stored, and the engine's list);
// a removal answered No keeps both, and Remove all tunnels empties the list.
TEST_F(MainWindowTunnelsTest, DeletedTunnelsLeaveTheTunnelsKeptFromReconnecting) {
    ASSERT_TRUE(data->CreateDataBase(true));
    ASSERT_TRUE(data->ReopenDatabase());
    const qint64 a = addTunnel(QStringLiteral("alpha"), 4101, QStringLiteral("u"), QStringLiteral("p"));
    const qint64 b = addTunnel(QStringLiteral("beta"), 4102, QStringLiteral("u"), QStringLiteral("p"));
    const qint64 c = addTunnel(QStringLiteral("gamma"), 4103, QStringLiteral("u"), QStringLiteral("p"));
    setSetting(QStringLiteral("NoReconnectTunnels"), QStringList{QString::number(a), QString::number(b)});
    open();
    const auto stored = [] { return setting(QStringLiteral("NoReconnectTunnels")).toStringList(); };
    const auto engine = [this] { return w->tunnels().supervision().noReconnect; };
    ASSERT_EQ(engine(), (QSet<qint64>{a, b}));

    select(a);
    w->action("Remove1")->trigger();  // No
    EXPECT_EQ(stored(), (QStringList{QString::number(a), QString::number(b)}));
    EXPECT_EQ(engine(), (QSet<qint64>{a, b}));
    dialogs.answer(Dialogs::Yes);
    w->action("Remove1")->trigger();
    EXPECT_EQ(names(), (QStringList{"beta", "gamma"}));
    EXPECT_EQ(stored(), QStringList{QString::number(b)});
    EXPECT_EQ(engine(), QSet<qint64>{b});

    // A tunnel that was never left out changes nothing.
    select(c);
    dialogs.answer(Dialogs::Yes);
    w->action("Remove1")->trigger();
    EXPECT_EQ(names(), QStringList{"beta"});
    EXPECT_EQ(stored(), QStringList{QString::number(b)});

    dialogs.answer(Dialogs::Yes);
    w->action("Removeall1")->trigger();
    EXPECT_EQ(w->tunnelModel()->totalRows(), 0);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(engine().isEmpty());
}

}  // namespace
