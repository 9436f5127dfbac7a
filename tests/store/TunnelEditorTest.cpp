#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "KeyPathStore.h"
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "StoreTexts.h"
#include "Translations.h"
#include "TunnelCommands.h"

namespace {

using Fields = QList<std::pair<QString, QString>>;

QLineEdit* edit(QDialog& d, const QString& name) {
    return d.findChild<QLineEdit*>(name);
}

void type(QDialog& d, const Fields& fields) {
    for (const auto& [name, text] : fields) {
        QLineEdit* e = edit(d, name);
        ASSERT_TRUE(e) << name.toStdString();
        e->setText(text);
    }
}

void press(QDialog& d, const char* button) {
    d.findChild<QPushButton*>(QLatin1String(button))->click();
}

// What happened to one OK press: accepted, or refused with the field that got the focus.
struct Outcome {
    bool accepted = false;
    QString focus;
    QStringList messages;
};

class TunnelEditorTest : public ::testing::Test {
protected:
    TunnelEditorTest() : m_commands(m_f.data()) { m_existing = m_f.addTunnel(QStringLiteral("Existing"), 3000); }

    // Opens the editor for a new tunnel, types a valid tunnel changed by `fields`, presses OK once.
    Outcome tryNew(const Fields& fields) {
        Outcome out;
        m_dialogs.clear();
        m_dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [&](QDialog& d) {
            type(d, {{"txtTunnelName", "Fresh"},
                     {"txtLocalPort", "4000"},
                     {"txtSSHHost", "ssh.example.com"},
                     {"txtSSHPort", "22"},
                     {"txtRemoteHost", "10.1.1.1"},
                     {"txtRemotePort", "80"},
                     {"txtRemoteMAC", ""}});
            type(d, fields);
            press(d, "btnOk");
            if (d.isVisible()) {
                out.focus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
                press(d, "btnCancel");
            }
        });
        out.accepted = m_commands.New(nullptr);
        out.messages = m_dialogs.texts();
        return out;
    }

    void removeAllBut(qint64 keep) {
        QList<TunnelRecord> all;
        ASSERT_TRUE(m_f.store().tunnels(all));
        for (const TunnelRecord& t : all) {
            if (t.ID != keep) {
                ASSERT_TRUE(m_f.store().deleteTunnel(t.ID));
            }
        }
    }

    StoreFixture m_f;
    ScriptedDialogs m_dialogs;
    TunnelCommands m_commands;
    TunnelRecord m_existing;
};

}  // namespace

TEST_F(TunnelEditorTest, ValidationTable) {
    const QString port = StoreTexts::portRange();
    const QString host = QStringLiteral("Enter valid Host!");
    const QString mac = QStringLiteral("Invalid MAC address.");
    struct Case {
        Fields fields;
        QString message;  // empty with an empty focus: accepted
        QString focus;
    };
    const QList<Case> cases = {
        {{{"txtLocalPort", "65535"}, {"txtSSHPort", "65535"}, {"txtRemotePort", "65535"}}, {}, {}},
        {{{"txtLocalPort", "0"}}, port, "txtLocalPort"},
        {{{"txtLocalPort", "65536"}}, port, "txtLocalPort"},
        {{{"txtSSHPort", "0"}}, port, "txtSSHPort"},
        {{{"txtSSHPort", "65536"}}, port, "txtSSHPort"},
        {{{"txtRemotePort", "65536"}}, port, "txtRemotePort"},
        {{{"txtRemotePort", ""}}, port, "txtRemotePort"},
        {{{"txtTunnelName", "   "}, {"txtLocalPort", "0"}}, {}, "txtTunnelName"},
        {{{"txtTunnelName", "Existing"}}, "Tunnel Existing already exists!", "txtTunnelName"},
        {{{"txtTunnelName", "EXISTING"}}, "Tunnel EXISTING already exists!", "txtTunnelName"},
        {{{"txtTunnelName", "Existing \t "}}, "Tunnel Existing already exists!", "txtTunnelName"},
        {{{"txtLocalPort", "3000"}}, "Local Port 3000 already exists.", "txtLocalPort"},
        {{{"txtLocalPort", "0"}, {"txtSSHHost", "bad_host"}}, port, "txtLocalPort"},
        {{{"txtRemoteMAC", "00-1A-2b-3C-4d-5E"}}, {}, {}},
        {{{"txtRemoteMAC", "00:1a:2b:3c:4d:5e"}}, {}, {}},
        {{{"txtRemoteMAC", "AA:BB:CC:DD:EE:FF"}}, {}, {}},
        {{{"txtRemoteMAC", "001a.2b3c.4d5e"}}, mac, "txtRemoteMAC"},
        {{{"txtRemoteMAC", "00:1a:2b:3c:4d"}}, mac, "txtRemoteMAC"},
        {{{"txtSSHHost", "192.168.1.10"}}, {}, {}},
        {{{"txtSSHHost", "my-host.example-domain.com"}}, {}, {}},
        {{{"txtSSHHost", "localhost"}}, {}, {}},
        {{{"txtSSHHost", "my_host.example.com"}}, host, "txtSSHHost"},
        {{{"txtSSHHost", "-bad.example.com"}}, host, "txtSSHHost"},
        {{{"txtSSHHost", "ok.-bad.com"}}, host, "txtSSHHost"},
        {{{"txtSSHHost", ""}}, host, "txtSSHHost"},
        {{{"txtRemoteHost", "under_score"}}, host, "txtRemoteHost"},
        {{{"txtRemoteHost", "remote-pc"}}, {}, {}},
    };
    for (const Case& c : cases) {
        QStringList what;
        for (const auto& [name, text] : c.fields) {
            what << name + "=" + text;
        }
        SCOPED_TRACE(what.join(QStringLiteral(", ")).toStdString());
        const Outcome out = tryNew(c.fields);
        const bool shouldPass = c.message.isEmpty() && c.focus.isEmpty();
        EXPECT_EQ(out.accepted, shouldPass);
        EXPECT_EQ(out.focus, c.focus);
        EXPECT_EQ(out.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(m_f.count(QStringLiteral("tarnwick")), shouldPass ? 2 : 1);
        removeAllBut(m_existing.ID);
    }
}

TEST_F(TunnelEditorTest, NewStoresWhatWasTypedWithItsInitialValues) {
    bool reloaded = false;
    m_commands.setHooks({.reloadList = [&] { reloaded = true; }});
    m_dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [](QDialog& d) {
        EXPECT_EQ(edit(d, "txtTunnelName")->text(), QStringLiteral("MyTunnel"));
        EXPECT_EQ(edit(d, "txtLocalPort")->text(), QStringLiteral("2000"));
        EXPECT_EQ(edit(d, "txtSSHPort")->text(), QStringLiteral("22"));
        EXPECT_EQ(edit(d, "txtRemotePort")->text(), QString());
        EXPECT_EQ(edit(d, "txtTunnelName")->maxLength(), 254);
        EXPECT_EQ(edit(d, "txtLocalPort")->maxLength(), 5);
        EXPECT_EQ(edit(d, "txtSSHHost")->maxLength(), 1024);
        EXPECT_EQ(edit(d, "txtRemoteMAC")->maxLength(), 17);
        EXPECT_EQ(edit(d, "txtRemark")->maxLength(), 1024);
        EXPECT_EQ(edit(d, "txtSSHPassword")->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("CBEnable"))->isChecked());
        type(d, {{"txtTunnelName", "MyTunnel  "},
                 {"txtSSHHost", "ssh.example.com"},
                 {"txtSSHUser", " me "},
                 {"txtSSHPassword", "pw "},
                 {"txtRemoteHost", "db"},
                 {"txtRemotePort", "5432"},
                 {"txtRemark", "note"}});
        d.findChild<QCheckBox*>(QStringLiteral("CBEnable"))->setChecked(false);
        press(d, "btnOk");
    });
    ASSERT_TRUE(m_commands.New(nullptr));
    EXPECT_TRUE(reloaded);
    QList<TunnelRecord> all;
    ASSERT_TRUE(m_f.store().tunnels(all));
    ASSERT_EQ(all.size(), 2);
    const TunnelRecord& t = all[1].TunnelName == QStringLiteral("MyTunnel") ? all[1] : all[0];
    EXPECT_EQ(t.TunnelName, QStringLiteral("MyTunnel")) << "trailing blanks are no part of a name";
    EXPECT_EQ(t.LocalPort, 2000);
    EXPECT_EQ(t.SSHUser, QStringLiteral(" me ")) << "user and password are stored as typed";
    EXPECT_EQ(t.SSHPassword, QStringLiteral("pw "));
    EXPECT_EQ(t.RemotePort, 5432);
    EXPECT_EQ(t.Enable, 0);
    EXPECT_EQ(t.Remark, QStringLiteral("note"));
}

TEST_F(TunnelEditorTest, EditKeepsItsOwnPortAndNameButNotAnothersName) {
    const TunnelRecord other = m_f.addTunnel(QStringLiteral("Other"), 3001);
    m_dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [&](QDialog& d) {
        EXPECT_EQ(edit(d, "txtLocalPort")->text(), QStringLiteral("3000"));
        EXPECT_EQ(edit(d, "txtSSHPassword")->text(), QStringLiteral("secret"));
        type(d, {{"txtTunnelName", "OTHER"}, {"txtRemark", "typed"}});
        press(d, "btnOk");
        ASSERT_TRUE(d.isVisible()) << "a rename onto another tunnel's name is refused";
        EXPECT_EQ(d.focusWidget(), edit(d, "txtTunnelName"));
        EXPECT_EQ(edit(d, "txtRemark")->text(), QStringLiteral("typed")) << "typed values are kept";
        type(d, {{"txtTunnelName", "EXISTING"}});
        press(d, "btnOk");
    });
    ASSERT_TRUE(m_commands.Edit(nullptr, m_existing));
    EXPECT_EQ(m_dialogs.texts(), QStringList{"Tunnel OTHER already exists!"});
    const TunnelRecord stored = m_f.read(m_existing.ID);
    EXPECT_EQ(stored.TunnelName, QStringLiteral("EXISTING")) << "its own name in another case is fine";
    EXPECT_EQ(stored.LocalPort, 3000);
    EXPECT_EQ(stored.Remark, QStringLiteral("typed"));
    EXPECT_EQ(m_f.read(other.ID).TunnelName, QStringLiteral("Other"));
}

TEST_F(TunnelEditorTest, EditOfARunningTunnelIsRefusedButCopyIsAllowed) {
    m_commands.setHooks({.isRunning = [](qint64) { return true; }});
    EXPECT_FALSE(m_commands.Edit(nullptr, m_existing));
    EXPECT_EQ(m_dialogs.texts(), QStringList{"You can not edit a running tunnel!"});
    EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Warning);
    EXPECT_TRUE(m_dialogs.dialogsShown().isEmpty());

    m_dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [](QDialog& d) {
        type(d, {{"txtLocalPort", "3005"}});
        press(d, "btnOk");
    });
    EXPECT_TRUE(m_commands.Copy(nullptr, m_existing));
}

TEST_F(TunnelEditorTest, CopyOfA254CharacterName) {
    const TunnelRecord longOne = m_f.addTunnel(QString(254, QLatin1Char('L')), 3100);
    const QString copyName = QStringLiteral("Copy of ") + QString(246, QLatin1Char('L'));
    QString shown;
    auto copyWithPort = [&](const QString& port) {
        m_dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [&, port](QDialog& d) {
            shown = edit(d, "txtTunnelName")->text();
            type(d, {{"txtLocalPort", port}});
            press(d, "btnOk");
            if (d.isVisible()) {
                press(d, "btnCancel");
            }
        });
        return m_commands.Copy(nullptr, longOne);
    };
    ASSERT_TRUE(copyWithPort(QStringLiteral("3101")));
    EXPECT_EQ(shown, copyName);
    std::optional<qint64> id;
    ASSERT_TRUE(m_f.store().findTunnelName(copyName, id));
    ASSERT_TRUE(id);
    EXPECT_EQ(m_f.read(*id).LocalPort, 3101);
    EXPECT_EQ(m_f.read(*id).SSHHost, longOne.SSHHost);

    // The same copy again: that exact name exists now.
    m_dialogs.clear();
    EXPECT_FALSE(copyWithPort(QStringLiteral("3102")));
    EXPECT_EQ(m_dialogs.texts(),
              QStringList{QStringLiteral("Tunnel ") + copyName + QStringLiteral(" already exists!")});
}

TEST_F(TunnelEditorTest, RemoveAsksStopsAndRemovesTheTunnelsLogins) {
    const TunnelRecord other = m_f.addTunnel(QStringLiteral("Other"), 3001);
    m_f.addLogin(m_existing.ID, QStringLiteral("a"), QStringLiteral("1"));
    m_f.addLogin(m_existing.ID, QStringLiteral("b"), QStringLiteral("2"));
    m_f.addLogin(other.ID, QStringLiteral("c"), QStringLiteral("3"));
    QList<qint64> stopped;
    bool stopSucceeds = false;
    m_commands.setHooks({.stopTunnel = [&](qint64 id) {
        stopped << id;
        return stopSucceeds;
    }});

    EXPECT_FALSE(m_commands.Remove(nullptr, m_existing)) << "No is the default answer";
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("Are your sure?"));
    EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(m_dialogs.asked()[0].defaultButton, Dialogs::No);
    EXPECT_TRUE(stopped.isEmpty());

    m_dialogs.answer(Dialogs::Yes);
    EXPECT_FALSE(m_commands.Remove(nullptr, m_existing)) << "a tunnel that cannot be stopped stays";
    EXPECT_EQ(m_f.count(QStringLiteral("tarnwick")), 2);

    stopSucceeds = true;
    m_dialogs.answer(Dialogs::Yes);
    EXPECT_TRUE(m_commands.Remove(nullptr, m_existing));
    EXPECT_EQ(stopped, (QList<qint64>{m_existing.ID, m_existing.ID}));
    EXPECT_EQ(m_f.count(QStringLiteral("tarnwick")), 1);
    QList<LoginRecord> logins;
    ASSERT_TRUE(m_f.store().logins(m_existing.ID, logins));
    EXPECT_TRUE(logins.isEmpty());
    EXPECT_EQ(m_f.count(QStringLiteral("TLogins")), 1);
}

TEST_F(TunnelEditorTest, RemoveAllStopsClearsTheFilterAndEmptiesBothTables) {
    m_f.addTunnel(QStringLiteral("Other"), 3001);
    m_f.addLogin(m_existing.ID, QStringLiteral("a"), QStringLiteral("1"));
    QStringList steps;
    m_commands.setHooks({.stopAll =
                             [&] {
                                 steps << "stop";
                                 return true;
                             },
                         .clearFilter = [&] { steps << "filter"; },
                         .reloadList = [&] { steps << "reload"; }});
    EXPECT_FALSE(m_commands.RemoveAll(nullptr, true)) << "an empty list asks nothing";
    EXPECT_TRUE(m_dialogs.asked().isEmpty());

    m_dialogs.answer(Dialogs::Yes);
    ASSERT_TRUE(m_commands.RemoveAll(nullptr));
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("Delete all tunnels?\nAre your sure?"));
    EXPECT_EQ(m_dialogs.asked()[0].defaultButton, Dialogs::No);
    EXPECT_EQ(steps, (QStringList{"stop", "filter", "reload"}));
    EXPECT_EQ(m_f.count(QStringLiteral("tarnwick")), 0);
    EXPECT_EQ(m_f.count(QStringLiteral("TLogins")), 0);
}

TEST_F(TunnelEditorTest, SpeaksBulgarian) {
    QString title;
    QString ok;
    QString keyLabel;
    QString englishTitle;
    m_dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [&](QDialog& d) {
        englishTitle = d.windowTitle();
        Translations::apply(1);  // the open window re-labels itself
        QCoreApplication::processEvents();
        title = d.windowTitle();
        ok = d.findChild<QPushButton*>(QStringLiteral("btnOk"))->text();
        keyLabel = d.findChild<QLabel*>(QStringLiteral("LKeyFile"))->text();
        type(d, {{"txtLocalPort", "0"}});
        press(d, "btnOk");
        press(d, "btnCancel");
    });
    m_commands.New(nullptr);
    const QStringList messages = m_dialogs.texts();
    Translations::apply(0);
    EXPECT_EQ(englishTitle, QStringLiteral("Tunnel Configuration"));
    EXPECT_EQ(title, QStringLiteral("Конфигуриране на тунел"));
    EXPECT_EQ(ok, QStringLiteral("Запис"));
    EXPECT_EQ(keyLabel, QStringLiteral("Файл с ключ:"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Портът трябва да е цяло число от 1 до 65535.")});
}

// The key file is picked in the editor, kept outside the tunnel record under the tunnel's name, shown again
// by Edit, carried by a rename and by Copy; with it Start asks for no password, without it it does.
TEST_F(TunnelEditorTest, KeyFileIsKeptBesideTheTunnelAndSparesThePasswordPrompt) {
    const QString key = m_f.data().MYAPPPATH() + QStringLiteral("/id_editor");
    QFile file(key);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    m_dialogs.answerFile(key);
    m_dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [&](QDialog& d) {
        press(d, "btnKeyFile");
        EXPECT_EQ(edit(d, "txtKeyFile")->text(), key);
        type(d, {{"txtTunnelName", "Renamed"}});
        press(d, "btnOk");
    });
    ASSERT_TRUE(m_commands.Edit(nullptr, m_existing));
    const TunnelRecord renamed = m_f.read(m_existing.ID);
    const KeyPathStore keys(m_f.data().MYAPPPATH());
    EXPECT_EQ(keys.tunnelKey(renamed), key);
    EXPECT_EQ(keys.tunnelKey(m_existing), QString()) << "the old name keeps nothing";

    QString shown;
    m_dialogs.onDialog(QStringLiteral("TFormTunnelConfig"), [&](QDialog& d) {
        shown = edit(d, "txtKeyFile")->text();
        type(d, {{"txtLocalPort", "4100"}});
        press(d, "btnOk");
    });
    ASSERT_TRUE(m_commands.Copy(nullptr, renamed));
    EXPECT_EQ(shown, key);
    std::optional<qint64> copyId;
    ASSERT_TRUE(m_f.store().findTunnelName(TunnelStore::copyName(renamed.TunnelName), copyId));
    ASSERT_TRUE(copyId);
    EXPECT_EQ(keys.tunnelKey(m_f.read(*copyId)), key);

    // Start: a blank password is asked for only where no key file (and no agent) can log in.
    const QByteArray savedAgent = qgetenv("SSH_AUTH_SOCK");
    const bool hadAgent = qEnvironmentVariableIsSet("SSH_AUTH_SOCK");
    qunsetenv("SSH_AUTH_SOCK");
    const struct {
        TunnelRecord tunnel;
        bool asked;
    } cases[] = {{renamed, false}, {m_f.addTunnel(QStringLiteral("NoKey"), 3002), true}};
    for (auto c : cases) {
        ASSERT_TRUE(m_f.store().setSSHPassword(c.tunnel.ID, QString()));
        c.tunnel = m_f.read(c.tunnel.ID);
        m_dialogs.clear();
        m_dialogs.onDialog(QStringLiteral("TFrmUserPass"), [](QDialog& d) { d.reject(); });
        QString user;
        QString password;
        EXPECT_EQ(m_commands.UserPass(nullptr, c.tunnel, user, password), !c.asked) << c.tunnel.TunnelName.toStdString();
        EXPECT_EQ(m_dialogs.dialogsShown().contains(QStringLiteral("TFrmUserPass")), c.asked);
    }
    if (hadAgent)
        qputenv("SSH_AUTH_SOCK", savedAgent);
}
