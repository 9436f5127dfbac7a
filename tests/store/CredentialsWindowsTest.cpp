#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "LoginsModel.h"
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "TFormTunnelConfig.h"
#include "TFrmLogins.h"
#include "TFrmUserPass.h"
#include "TFrmUserPassControl.h"
#include "Translations.h"
#include "TunnelCommands.h"

namespace {

QLineEdit* edit(QDialog& d, const char* name) {
    return d.findChild<QLineEdit*>(QLatin1String(name));
}

void press(QDialog& d, const char* button) {
    d.findChild<QPushButton*>(QLatin1String(button))->click();
}

class CredentialsTest : public ::testing::Test {
protected:
    CredentialsTest() : m_commands(m_f.data()) {}

    StoreFixture m_f;
    ScriptedDialogs m_dialogs;
    TunnelCommands m_commands;
};

}  // namespace

TEST_F(CredentialsTest, UserPassPrefersTheRunningClientsCredentials) {
    const TunnelRecord a = m_f.addTunnel(QStringLiteral("A"), 2000, QStringLiteral("alice"), QString());
    const TunnelRecord b = m_f.addTunnel(QStringLiteral("B"), 2001, QStringLiteral("bob"), QStringLiteral("stored"));
    m_commands.setHooks({.runningCredentials = [&](qint64 id) -> std::optional<SshCredentials> {
        if (id == a.ID) {
            return SshCredentials{QStringLiteral("alice"), QStringLiteral("typed at start")};
        }
        if (id == b.ID) {
            return SshCredentials{QStringLiteral("robert"), QStringLiteral("other")};
        }
        return std::nullopt;
    }});
    QString user, password;
    ASSERT_TRUE(m_commands.UserPass(nullptr, a, user, password));
    EXPECT_EQ(password, QStringLiteral("typed at start"));
    ASSERT_TRUE(m_commands.UserPass(nullptr, b, user, password));
    EXPECT_EQ(user, QStringLiteral("robert"));
    EXPECT_EQ(password, QStringLiteral("other"));
    EXPECT_TRUE(m_dialogs.dialogsShown().isEmpty()) << "nothing was asked";
}

TEST_F(CredentialsTest, PromptFocusesTheBlankFieldAndStoresNothing) {
    const TunnelRecord a = m_f.addTunnel(QStringLiteral("A"), 2000, QStringLiteral("alice"), QStringLiteral("  "));
    QString focused;
    m_dialogs.onDialog(QStringLiteral("TFrmUserPass"), [&](QDialog& d) {
        focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        EXPECT_EQ(edit(d, "EdSSHUser")->text(), QStringLiteral("alice"));
        EXPECT_EQ(edit(d, "EdSSHPass")->echoMode(), QLineEdit::Password);
        edit(d, "EdSSHPass")->setText(QStringLiteral(" pw "));
        press(d, "BOK");
    });
    QString user, password;
    ASSERT_TRUE(m_commands.UserPass(nullptr, a, user, password));
    EXPECT_EQ(focused, QStringLiteral("EdSSHPass"));
    EXPECT_EQ(user, QStringLiteral("alice"));
    EXPECT_EQ(password, QStringLiteral(" pw ")) << "typed texts are taken as they are";
    EXPECT_EQ(m_f.read(a.ID).SSHPassword, QStringLiteral("  ")) << "nothing typed in the prompt is stored";

    // A blank user is asked first; Cancel makes the caller stop and leaves the outputs alone.
    const TunnelRecord b = m_f.addTunnel(QStringLiteral("B"), 2001, QString(), QStringLiteral("pw"));
    m_dialogs.onDialog(QStringLiteral("TFrmUserPass"), [&](QDialog& d) {
        focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        edit(d, "EdSSHUser")->setText(QStringLiteral("ignored"));
        press(d, "BCancel");
    });
    user = QStringLiteral("before");
    EXPECT_FALSE(m_commands.UserPass(nullptr, b, user, password));
    EXPECT_EQ(focused, QStringLiteral("EdSSHUser"));
    EXPECT_EQ(user, QStringLiteral("before"));
}

TEST_F(CredentialsTest, UserPassFromLoginsTakesTheLowestLoginId) {
    const TunnelRecord a = m_f.addTunnel(QStringLiteral("A"), 2000);
    m_f.addLogin(a.ID, QStringLiteral("seven"), QStringLiteral("p7"), 7);
    m_f.addLogin(a.ID, QStringLiteral("three"), QStringLiteral("p3"), 3);
    QString user, password;
    ASSERT_TRUE(m_commands.UserPassFromLogins(nullptr, a, user, password));
    EXPECT_EQ(user, QStringLiteral("three"));
    EXPECT_EQ(password, QStringLiteral("p3"));
    EXPECT_TRUE(m_dialogs.dialogsShown().isEmpty());

    // Without logins the prompt comes up empty; cancelling it fails the request.
    const TunnelRecord b = m_f.addTunnel(QStringLiteral("B"), 2001);
    bool empty = false;
    m_dialogs.onDialog(QStringLiteral("TFrmUserPass"), [&](QDialog& d) {
        empty = edit(d, "EdSSHUser")->text().isEmpty() && edit(d, "EdSSHPass")->text().isEmpty();
        press(d, "BCancel");
    });
    EXPECT_FALSE(m_commands.UserPassFromLogins(nullptr, b, user, password));
    EXPECT_TRUE(empty);
}

TEST_F(CredentialsTest, ChangePasswordChecksTheOldOneWithoutTrailingBlanks) {
    const TunnelRecord a = m_f.addTunnel(QStringLiteral("A"), 2000, QStringLiteral("u"), QStringLiteral("secret  "));
    QStringList steps;
    m_commands.setHooks({.reloadList = [&] { steps << "reload"; }});
    m_dialogs.onDialog(QStringLiteral("TFrmUserPassControl"), [&](QDialog& d) {
        EXPECT_EQ(d.focusWidget(), edit(d, "EdSSHPass"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LblTunnelName"))->text(), QStringLiteral("A"));
        EXPECT_FALSE(edit(d, "EdNewSSHUser")->isVisible());
        EXPECT_TRUE(edit(d, "EdConfirmSSHPass")->isVisible());

        m_dialogs.answer(Dialogs::Yes);
        edit(d, "EdSSHPass")->setText(QStringLiteral("secret  "));
        edit(d, "EdNewSSHPass")->setText(QStringLiteral("n1"));
        edit(d, "EdConfirmSSHPass")->setText(QStringLiteral("n1"));
        press(d, "BOK");
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), edit(d, "EdSSHPass"));

        m_dialogs.answer(Dialogs::Yes);
        edit(d, "EdSSHPass")->setText(QStringLiteral("secret"));
        edit(d, "EdConfirmSSHPass")->setText(QStringLiteral("n2"));
        press(d, "BOK");
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), edit(d, "EdNewSSHPass"));

        m_dialogs.answer(Dialogs::Yes);
        edit(d, "EdConfirmSSHPass")->setText(QStringLiteral("n1"));
        press(d, "BOK");
        steps << "closed";
    });
    ASSERT_TRUE(m_commands.PassControl(nullptr, &a, UserPassMode::ChangePassword));
    EXPECT_EQ(m_f.read(a.ID).SSHPassword, QStringLiteral("n1"));
    EXPECT_EQ(steps, (QStringList{"closed", "reload"}));
    const QList<ScriptedDialogs::Asked>& asked = m_dialogs.asked();
    QStringList texts = m_dialogs.texts();
    EXPECT_EQ(texts, (QStringList{"Are your sure?", "Invalid old ssh password!", "Are your sure?",
                                  "New and confirmed password are not equal!", "Are your sure?",
                                  "Change competed succesfuly."}));
    EXPECT_EQ(asked[0].defaultButton, Dialogs::Yes) << "the change question defaults to Yes";
    EXPECT_EQ(asked[1].kind, Dialogs::Kind::Error);
    EXPECT_EQ(asked[5].kind, Dialogs::Kind::Information);
}

TEST_F(CredentialsTest, ChangeUsersAndRefusals) {
    const TunnelRecord a = m_f.addTunnel(QStringLiteral("A"), 2000, QStringLiteral("old"), QStringLiteral("p"));
    const TunnelRecord b = m_f.addTunnel(QStringLiteral("B"), 2001, QStringLiteral("other"), QStringLiteral("p"));

    EXPECT_FALSE(m_commands.PassControl(nullptr, nullptr, UserPassMode::ChangeUser)) << "empty list: nothing";
    bool running = true;
    m_commands.setHooks({.isRunning = [&](qint64 id) { return running && id == a.ID; }});
    EXPECT_FALSE(m_commands.PassControl(nullptr, &a, UserPassMode::ChangeAllUsers));
    EXPECT_EQ(m_dialogs.texts(), QStringList{"You can not edit a running tunnel!"});
    EXPECT_TRUE(m_dialogs.dialogsShown().isEmpty());
    running = false;

    m_dialogs.clear();
    m_dialogs.onDialog(QStringLiteral("TFrmUserPassControl"), [&](QDialog& d) {
        EXPECT_EQ(edit(d, "EdSSHUser")->text(), QStringLiteral("old"));
        EXPECT_FALSE(edit(d, "EdSSHUser")->isEnabled());
        EXPECT_EQ(d.focusWidget(), edit(d, "EdNewSSHUser"));
        EXPECT_FALSE(edit(d, "EdSSHPass")->isVisible());
        edit(d, "EdNewSSHUser")->setText(QStringLiteral("new"));
        m_dialogs.answer(Dialogs::No);
        press(d, "BOK");
    });
    EXPECT_FALSE(m_commands.PassControl(nullptr, &a, UserPassMode::ChangeUser)) << "No closes as cancelled";
    EXPECT_EQ(m_f.read(a.ID).SSHUser, QStringLiteral("old"));
    EXPECT_EQ(m_dialogs.texts(), QStringList{"Are your sure?"});

    m_dialogs.onDialog(QStringLiteral("TFrmUserPassControl"), [&](QDialog& d) {
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LblTunnelName"))->text(),
                  QStringLiteral("Change All SSH Users"));
        EXPECT_FALSE(edit(d, "EdSSHUser")->isVisible());
        edit(d, "EdNewSSHUser")->setText(QStringLiteral("ops"));
        press(d, "BOK");  // Yes is the default answer
    });
    EXPECT_TRUE(m_commands.PassControl(nullptr, &a, UserPassMode::ChangeAllUsers));
    EXPECT_EQ(m_f.read(a.ID).SSHUser, QStringLiteral("ops"));
    EXPECT_EQ(m_f.read(b.ID).SSHUser, QStringLiteral("ops"));

    m_dialogs.onDialog(QStringLiteral("TFrmUserPassControl"), [&](QDialog& d) {
        EXPECT_EQ(d.focusWidget(), edit(d, "EdNewSSHPass"));
        EXPECT_FALSE(edit(d, "EdSSHPass")->isVisible());
        edit(d, "EdNewSSHPass")->setText(QStringLiteral("x"));
        press(d, "BOK");
        ASSERT_TRUE(d.isVisible()) << "confirmation differs";
        edit(d, "EdConfirmSSHPass")->setText(QStringLiteral("x"));
        press(d, "BOK");
    });
    EXPECT_TRUE(m_commands.PassControl(nullptr, &a, UserPassMode::ChangeAllPasswords));
    EXPECT_EQ(m_f.read(a.ID).SSHPassword, QStringLiteral("x"));
    EXPECT_EQ(m_f.read(b.ID).SSHPassword, QStringLiteral("x"));
}

TEST(UserPassControlLayout, HeightsFollowTheMode) {
    StoreFixture f;
    const TunnelRecord a = StoreFixture::sample(QStringLiteral("A"), 2000);
    for (auto [mode, height] : {std::pair{UserPassMode::ChangeUser, 122},
                                {UserPassMode::ChangeAllUsers, 93},
                                {UserPassMode::ChangePassword, 150},
                                {UserPassMode::ChangeAllPasswords, 122}}) {
        TFrmUserPassControl d(f.store(), mode, a);
        const double scale = d.logicalDpiY() / 96.0;
        EXPECT_EQ(d.height(), qRound(height * scale));
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
    }
}

TEST_F(CredentialsTest, PasswordsWindowStoresRowsOnLeavingAndOnClose) {
    const TunnelRecord a = m_f.addTunnel(QStringLiteral("A"), 2000);
    const TunnelRecord b = m_f.addTunnel(QStringLiteral("B"), 2001);
    m_f.addLogin(b.ID, QStringLiteral("keep"), QStringLiteral("k"));
    m_dialogs.onDialog(QStringLiteral("TFrmLogins"), [&](QDialog& d) {
        auto& w = static_cast<TFrmLogins&>(d);
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("STTunelName"))->text(), QStringLiteral("A"));
        auto* grid = d.findChild<QTableView*>(QStringLiteral("DBTLoginns"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("User"));

        // "Delete" and "Delete All" on an empty list ask nothing.
        press(d, "BDel");
        press(d, "BDelAll");
        EXPECT_TRUE(m_dialogs.asked().isEmpty());

        // Type a login into the empty row, then move to the next row: it is stored with the tunnel's ID.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->model()->setData(grid->model()->index(0, 0), QStringLiteral("first"));
        grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("pw1"));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        EXPECT_EQ(m_f.count(QStringLiteral("TLogins")), 2);

        // A second login typed into an open cell editor is stored when the window closes.
        grid->edit(grid->model()->index(1, 0));
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->maxLength(), 254);
        QTest::keyClicks(editor, QStringLiteral("second"));
        w.reject();
    });
    m_commands.Passwords(nullptr, a);
    QList<LoginRecord> logins;
    ASSERT_TRUE(m_f.store().logins(a.ID, logins));
    ASSERT_EQ(logins.size(), 2);
    EXPECT_EQ(logins[0].TUser, QStringLiteral("first"));
    EXPECT_EQ(logins[0].TPassword, QStringLiteral("pw1"));
    EXPECT_EQ(logins[1].TUser, QStringLiteral("second"));
    EXPECT_EQ(logins[1].TUNNELID, a.ID);

    // Delete asks (No by default), Delete All removes only this tunnel's logins.
    m_dialogs.onDialog(QStringLiteral("TFrmLogins"), [&](QDialog& d) {
        auto* grid = d.findChild<QTableView*>(QStringLiteral("DBTLoginns"));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        press(d, "BDel");
        EXPECT_EQ(grid->model()->rowCount(), 3) << "No keeps the row";
        m_dialogs.answer(Dialogs::Yes);
        press(d, "BDel");
        EXPECT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0)).toString(), QStringLiteral("first"));
        m_dialogs.answer(Dialogs::Yes);
        press(d, "BDelAll");
        EXPECT_EQ(grid->model()->rowCount(), 1);
        d.reject();
    });
    m_dialogs.clear();
    m_commands.Passwords(nullptr, a);
    EXPECT_EQ(m_dialogs.texts(), (QStringList{"Are your sure?", "Are your sure?", "Are your sure?"}));
    EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(m_dialogs.asked()[0].defaultButton, Dialogs::No);
    EXPECT_EQ(m_f.count(QStringLiteral("TLogins")), 1) << "the other tunnel's login stays";
}

TEST_F(CredentialsTest, WindowsSpeakBulgarian) {
    const TunnelRecord a = m_f.addTunnel(QStringLiteral("A"), 2000, QString(), QString());
    Translations::apply(1);
    QStringList seen;
    m_dialogs.onDialog(QStringLiteral("TFrmUserPass"), [&](QDialog& d) {
        seen << d.findChild<QLabel*>(QStringLiteral("LSSHUser"))->text()
             << d.findChild<QPushButton*>(QStringLiteral("BCancel"))->text();
        press(d, "BCancel");
    });
    QString user, password;
    m_commands.UserPass(nullptr, a, user, password);
    m_dialogs.onDialog(QStringLiteral("TFrmUserPassControl"), [&](QDialog& d) {
        seen << d.findChild<QLabel*>(QStringLiteral("LblTunnelName"))->text()
             << d.findChild<QLabel*>(QStringLiteral("LNewSSHPass"))->text();
        press(d, "BCancel");
    });
    m_commands.PassControl(nullptr, &a, UserPassMode::ChangeAllPasswords);
    m_dialogs.onDialog(QStringLiteral("TFrmLogins"), [&](QDialog& d) {
        seen << d.windowTitle() << d.findChild<QPushButton*>(QStringLiteral("BDelAll"))->text()
             << d.findChild<QTableView*>()->model()->headerData(1, Qt::Horizontal).toString();
        d.reject();
    });
    m_commands.Passwords(nullptr, a);
    Translations::apply(0);
    EXPECT_EQ(seen, (QStringList{"SSH потребител: ", "Отказ", "Смяна на всички SSH Пароли",
                                 "Нова SSH Парола:", "Пароли", "Изтрива всички", "Парола"}));
}

// Each reveal button shows its password edit in plain text only while the mouse button is held down.
TEST(RevealButtons, ShowThePasswordWhileHeld) {
    StoreFixture f;
    const TunnelRecord a = StoreFixture::sample(QStringLiteral("A"), 2000);
    TFormTunnelConfig editor(f.store());
    TFrmUserPass prompt;
    TFrmUserPassControl control(f.store(), UserPassMode::ChangePassword, a);
    const QList<std::tuple<QWidget*, const char*, const char*>> cases = {
        {&editor, "btnShowPassword", "txtSSHPassword"},
        {&prompt, "BitBtn1", "EdSSHPass"},
        {&control, "BPass1", "EdSSHPass"},
        {&control, "BPass2", "EdNewSSHPass"},
        {&control, "BPass3", "EdConfirmSSHPass"},
    };
    for (const auto& [window, buttonName, editName] : cases) {
        SCOPED_TRACE(buttonName);
        window->show();
        auto* button = window->findChild<QAbstractButton*>(QLatin1String(buttonName));
        auto* edit = window->findChild<QLineEdit*>(QLatin1String(editName));
        ASSERT_TRUE(button && edit);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        window->hide();
    }
}
