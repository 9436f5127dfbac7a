#include <QLabel>

#include "FilesGuiFixture.h"
#include "SftpLoginStore.h"
#include "TDMData.h"

namespace {

class SftpLoginDialogTest : public FilesGuiTest {
protected:
    SftpLoginDialogTest() : m_commands(data()), m_login(data(), m_commands) {}

    void SetUp() override { m_login.show(); }

    QLineEdit* edit(const char* name) { return m_login.findChild<QLineEdit*>(QLatin1String(name)); }
    void press(const char* name) { m_login.findChild<QPushButton*>(QLatin1String(name))->click(); }
    QListWidget* list() { return m_login.findChild<QListWidget*>(QStringLiteral("ListBoxServers")); }
    QStringList entries() {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) {
            out << list()->item(i)->text();
        }
        return out;
    }
    void fill(const QString& host, const QString& port, const QString& user, const QString& password = QString(),
              const QString& remark = QString()) {
        edit("EdHost")->setText(host);
        edit("EdPort")->setText(port);
        edit("EdUser")->setText(user);
        edit("EdPassword")->setText(password);
        edit("EdRemark")->setText(remark);
    }

    FileCommands m_commands;
    TFrmSFTPLogin m_login;
};

TEST_F(SftpLoginDialogTest, StartsWithTheDefaultsAndItsCaptions) {
    EXPECT_EQ(m_login.windowTitle(), QStringLiteral("SFTP login"));
    EXPECT_EQ(edit("EdHost")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(edit("EdPort")->text(), QStringLiteral("22"));
    EXPECT_EQ(edit("EdPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("EdHost")->maxLength(), 1024);
    EXPECT_EQ(edit("EdPort")->maxLength(), 5);
    EXPECT_EQ(edit("EdUser")->maxLength(), 254);
    EXPECT_EQ(edit("EdPassword")->maxLength(), 254);
    EXPECT_EQ(edit("EdRemark")->maxLength(), 1024);
    ASSERT_TRUE(m_login.findChild<QAbstractButton*>(QStringLiteral("BShowPass")));
    language(1);
    EXPECT_EQ(m_login.windowTitle(), QStringLiteral("SFTP вход"));
    EXPECT_EQ(m_login.findChild<QLabel*>(QStringLiteral("LUser"))->text(), QStringLiteral("Потребител"));
    EXPECT_EQ(m_login.findChild<QPushButton*>(QStringLiteral("BSave"))->text(), QStringLiteral("Запис"));
    EXPECT_EQ(m_login.findChild<QPushButton*>(QStringLiteral("BDeleteAll"))->text(), QStringLiteral("Delete All"));
    EXPECT_EQ(m_login.findChild<QPushButton*>(QStringLiteral("BDelHostKey"))->text(), QStringLiteral("Del Host Key"));
}

// Host, then port, then user: the first failure shows its message (of its kind), takes the focus to the
// field and saves nothing.
TEST_F(SftpLoginDialogTest, ValidationOrderAndTexts) {
    const QString hostText = QStringLiteral("Enter valid Host!");
    const QString portText = QStringLiteral("The port must be a whole number from 1 to 65535.");
    const QString userText = QStringLiteral("Enter User!");
    const struct {
        const char* host;
        const char* port;
        const char* user;
        QString message;  // empty: valid
        Dialogs::Kind kind;
        const char* field;
    } cases[] = {
        {" 127.0.0.1", "22", "u", hostText, Dialogs::Kind::Error, "EdHost"},  // a leading blank
        {"-gw.example.org", "22", "u", hostText, Dialogs::Kind::Error, "EdHost"},
        {"gw-.example.org", "22", "u", hostText, Dialogs::Kind::Error, "EdHost"},
        {"", "0", "", hostText, Dialogs::Kind::Error, "EdHost"},  // the host is checked first
        {"gw.example.org", "0", "", portText, Dialogs::Kind::Error, "EdPort"},
        {"gw.example.org", "65536", "u", portText, Dialogs::Kind::Error, "EdPort"},
        {"gw.example.org", "", "u", portText, Dialogs::Kind::Error, "EdPort"},
        {"gw.example.org", "22", "", userText, Dialogs::Kind::Information, "EdUser"},
        {"gw.example.org", "22", "   ", userText, Dialogs::Kind::Information, "EdUser"},
        {"my-gw.example-1.org", "65535", "u", QString(), Dialogs::Kind::Error, nullptr},
        {"server", "1", "u", QString(), Dialogs::Kind::Error, nullptr},
        {"256.10.10.10", "22", "u", QString(), Dialogs::Kind::Error, nullptr},  // a host name of digits
    };
    for (const auto& c : cases) {
        m_dialogs.clear();
        fill(QString::fromUtf8(c.host), QString::fromUtf8(c.port), QString::fromUtf8(c.user));
        edit("EdRemark")->setFocus();
        const bool valid = m_login.Validate();
        EXPECT_EQ(valid, c.message.isEmpty()) << c.host << " " << c.port << " '" << c.user << "'";
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_dialogs.asked().isEmpty()) << c.host;
            continue;
        }
        ASSERT_EQ(m_dialogs.asked().size(), 1) << c.host;
        EXPECT_EQ(m_dialogs.asked()[0].text, c.message) << c.host;
        EXPECT_EQ(m_dialogs.asked()[0].kind, c.kind) << c.host;
        EXPECT_EQ(m_login.focusWidget(), edit(c.field)) << c.host;
    }
    // Save validates the same way and stores nothing then.
    fill(QStringLiteral("bad host"), QStringLiteral("22"), QStringLiteral("u"));
    press("BSave");
    EXPECT_EQ(m_store.count(QStringLiteral("sftp")), 0);
    language(1);
    m_dialogs.clear();
    press("BSave");
    fill(QStringLiteral("h"), QStringLiteral("22"), QString());
    press("BLogin");
    EXPECT_EQ(m_dialogs.texts(),
              QStringList({QStringLiteral("Въведете валиден Host!"), QStringLiteral("Въведете потребител!")}));
}

// Host, port and user name identify a login: saving them twice leaves one row with the second password
// and remark; another port or user adds a row. Entries read user@host:port in host order; a click fills
// the fields, the remark too.
TEST_F(SftpLoginDialogTest, SavingTwiceKeepsOneRowWithTheSecondValues) {
    fill(QStringLiteral("zeta.example"), QStringLiteral("22"), QStringLiteral("ann"), QStringLiteral("p1"),
         QStringLiteral("first"));
    press("BSave");
    fill(QStringLiteral("zeta.example"), QStringLiteral("22"), QStringLiteral("ann"), QStringLiteral("p2"),
         QStringLiteral("second"));
    press("BSave");
    EXPECT_EQ(m_store.count(QStringLiteral("sftp")), 1);
    fill(QStringLiteral("zeta.example"), QStringLiteral("2222"), QStringLiteral("ann"), QStringLiteral("p3"));
    press("BSave");
    fill(QStringLiteral("alpha.example"), QStringLiteral("22"), QStringLiteral("bob"), QString(), QString());
    press("BSave");
    EXPECT_EQ(m_store.count(QStringLiteral("sftp")), 3);
    EXPECT_EQ(entries(), QStringList({"bob@alpha.example:22", "ann@zeta.example:22", "ann@zeta.example:2222"}));

    fill(QString(), QString(), QString());
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(1)).center());
    EXPECT_EQ(edit("EdHost")->text(), QStringLiteral("zeta.example"));
    EXPECT_EQ(edit("EdPort")->text(), QStringLiteral("22"));
    EXPECT_EQ(edit("EdUser")->text(), QStringLiteral("ann"));
    EXPECT_EQ(edit("EdPassword")->text(), QStringLiteral("p2"));
    EXPECT_EQ(edit("EdRemark")->text(), QStringLiteral("second"));
}

// Delete works only with a selected entry, asks first (No the default), and deletes the login named by
// the edits, not the selected entry's stored one. Delete All needs no selection.
TEST_F(SftpLoginDialogTest, DeleteActsOnTheEditsOnlyWithASelection) {
    for (const char* user : {"ann", "bob", "cid"}) {
        fill(QStringLiteral("h.example"), QStringLiteral("22"), QLatin1String(user));
        press("BSave");
    }
    fill(QStringLiteral("h.example"), QStringLiteral("22"), QStringLiteral("bob"));
    press("BDelete");
    EXPECT_TRUE(m_dialogs.asked().isEmpty()) << "no entry selected: nothing asked";
    EXPECT_EQ(m_store.count(QStringLiteral("sftp")), 3);

    list()->setCurrentRow(0);                        // ann's entry fills the fields ...
    edit("EdUser")->setText(QStringLiteral("bob"));  // ... then the user is changed
    press("BDelete");                                // No, the default
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("Are your sure?"));
    EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(m_dialogs.asked()[0].defaultButton, Dialogs::No);
    EXPECT_EQ(m_store.count(QStringLiteral("sftp")), 3);
    list()->setCurrentRow(0);
    edit("EdUser")->setText(QStringLiteral("bob"));
    m_dialogs.answer(Dialogs::Yes);
    press("BDelete");
    EXPECT_EQ(entries(), QStringList({"ann@h.example:22", "cid@h.example:22"}));

    m_dialogs.clear();
    press("BDeleteAll");  // No
    EXPECT_EQ(m_store.count(QStringLiteral("sftp")), 2);
    m_dialogs.answer(Dialogs::Yes);
    press("BDeleteAll");
    EXPECT_EQ(m_dialogs.texts(), QStringList({"Are your sure?", "Are your sure?"}));
    EXPECT_EQ(m_store.count(QStringLiteral("sftp")), 0);
    EXPECT_EQ(list()->count(), 0);
}

// Del Host Key removes host + ".key_" + port from the data folder (never the tunnels' host + ".key");
// a missing file, or a host that could not name one, cannot be deleted.
TEST_F(SftpLoginDialogTest, DelHostKeyBothOutcomes) {
    const QString folder = data().MYAPPPATH();
    writeFile(folder + QStringLiteral("gw.example.key_2222"));
    writeFile(folder + QStringLiteral("gw.example.key_22"));
    writeFile(folder + QStringLiteral("gw.example.key"));
    fill(QStringLiteral("gw.example"), QStringLiteral("2222"), QString());
    press("BDelHostKey");
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Information);
    EXPECT_EQ(m_dialogs.asked()[0].text,
              QStringLiteral("Host key deleted successful.\nRestart application and try again."));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("gw.example.key_2222")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("gw.example.key_22")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("gw.example.key")));

    for (const auto& [host, port] :
         {std::pair{"gw.example", "2222"}, std::pair{"../gw.example", "22"}, std::pair{"gw.example", "0"}}) {
        m_dialogs.clear();
        fill(QLatin1String(host), QLatin1String(port), QString());
        press("BDelHostKey");
        ASSERT_EQ(m_dialogs.asked().size(), 1) << host;
        EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Error);
        EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("Host key cannot be deleted.")) << host;
    }
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("gw.example.key_22")));
}

}  // namespace
