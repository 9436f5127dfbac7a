#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include "StoreTexts.h"
#include "ScriptedDialogs.h"
#include "ServconfRecord.h"
#include "ServerLinkSettings.h"
#include "SqlStatement.h"
#include "Styles.h"
#include "SupervisionSettings.h"
#include "TDMData.h"
#include "TFrmConf.h"
#include "TempFolder.h"
#include "ToolsSettings.h"
#include "Translations.h"

namespace {

class TFrmConfTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_data.CreateDataBase(true));
        ASSERT_TRUE(m_data.ReopenDatabase());
    }
    void TearDown() override { Translations::apply(0); }

    std::unique_ptr<TFrmConf> open(int language = 0) {
        TFrmConf::Hooks hooks;
        hooks.pinSaved = [this](const QString& pin) { m_savedPin = pin; };
        hooks.languageChanged = [this](int lang) { m_language = lang; };
        auto window = std::make_unique<TFrmConf>(m_data.ABSDatabase1(), language, hooks);
        window->loadFromDatabase();
        return window;
    }

    void fill(TFrmConf& w, const QString& host, const QString& port, const QString& pin, const QString& confirm) {
        w.findChild<QLineEdit*>(QStringLiteral("EdHost"))->setText(host);
        w.findChild<QLineEdit*>(QStringLiteral("EdPort"))->setText(port);
        w.findChild<QLineEdit*>(QStringLiteral("EdPINCode"))->setText(pin);
        w.findChild<QLineEdit*>(QStringLiteral("EdPINCodeConfirm"))->setText(confirm);
    }

    TempFolder m_home;
    TDMData m_data{m_home.path(), QStringLiteral("pw")};
    QString m_savedPin;
    int m_language = -1;
};

}  // namespace

TEST_F(TFrmConfTest, SaveChecksInOrderAndStoresNothingOnFailure) {
    const struct {
        const char* host;
        const char* port;
        const char* pin;
        const char* confirm;
        Dialogs::Kind kind;
        QString message;
        const char* focus;
    } cases[] = {
        {"bad_host", "70000", "12", "1", Dialogs::Kind::Error, QStringLiteral("Enter valid Host!"), "EdHost"},
        {"10.0.0.1", "70000", "12", "1", Dialogs::Kind::Error, StoreTexts::portRange(), "EdPort"},
        {"10.0.0.1", "0", "1234", "1234", Dialogs::Kind::Error, StoreTexts::portRange(), "EdPort"},
        {"", "", "123", "1", Dialogs::Kind::Information, QStringLiteral("PIN can be from 0000 to 9999"), "EdPINCode"},
        {"", "", "1234", "123", Dialogs::Kind::Information, QStringLiteral("PIN can be from 0000 to 9999"),
         "EdPINCodeConfirm"},
        {"", "", "1234", "1235", Dialogs::Kind::Information,
         QStringLiteral("The PIN and confirmation PIN did not match."), "EdPINCodeConfirm"},
    };
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        auto w = open();
        w->show();
        fill(*w, QString::fromUtf8(c.host), QString::fromUtf8(c.port), QString::fromUtf8(c.pin),
             QString::fromUtf8(c.confirm));
        w->findChild<QPushButton*>(QStringLiteral("BSave"))->click();
        ASSERT_EQ(dialogs.asked().size(), 1) << c.host << " " << c.port;
        EXPECT_EQ(dialogs.asked()[0].kind, c.kind);
        EXPECT_EQ(dialogs.asked()[0].text, c.message);
        EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), QString::fromUtf8(c.focus));
        EXPECT_TRUE(w->isVisible()) << "the window stays open";
        EXPECT_FALSE(ServconfRecord::read(m_data.ABSDatabase1()).exists);
        EXPECT_TRUE(m_savedPin.isEmpty());
    }
}

TEST_F(TFrmConfTest, EmptyPortIsStoredAsNullAndShownEmpty) {
    ScriptedDialogs dialogs;
    {
        auto w = open();
        w->show();
        fill(*w, QStringLiteral("srv-1.example"), QString(), QStringLiteral("0042"), QStringLiteral("0042"));
        w->findChild<QLineEdit*>(QStringLiteral("EdUser"))->setText(QStringLiteral("alice"));
        w->findChild<QLineEdit*>(QStringLiteral("EdPass"))->setText(QStringLiteral("s3cret"));
        w->findChild<QPushButton*>(QStringLiteral("BSave"))->click();
        EXPECT_TRUE(dialogs.asked().isEmpty());
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    const ServconfRecord stored = ServconfRecord::read(m_data.ABSDatabase1());
    EXPECT_EQ(stored.HOST, QStringLiteral("srv-1.example"));
    EXPECT_FALSE(stored.PORT.has_value());
    EXPECT_EQ(stored.PINCODE, QStringLiteral("0042"));
    EXPECT_EQ(m_savedPin, QStringLiteral("0042")) << "the log-in window is told the new PIN";

    auto again = open();
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("EdPort"))->text(), QString());
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("EdUser"))->text(), QStringLiteral("alice"));
    // A second save replaces the single row.
    fill(*again, QStringLiteral("127.0.0.1"), QStringLiteral("21200"), QStringLiteral("9999"), QStringLiteral("9999"));
    again->findChild<QPushButton*>(QStringLiteral("BSave"))->click();
    SqlStatement count(m_data.ABSDatabase1(), QStringLiteral("select count(*), max(PORT) from servconfig"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
    EXPECT_EQ(count.value(1).toInt(), 21200);
}

TEST_F(TFrmConfTest, UseTlsBoxAndForgettingTheServersCertificate) {
    ScriptedDialogs dialogs;
    ServerLinkSettings::setUseTls(true);
    ServerLinkSettings::pinCertificate(QStringLiteral("srv-1.example:21200"), QStringLiteral("AA:BB"));
    ServerLinkSettings::pinCertificate(QStringLiteral("srv-1.example:21300"), QStringLiteral("CC:DD"));
    {
        auto w = open();
        w->show();
        auto* box = w->findChild<QCheckBox*>(QStringLiteral("CBUseTls"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->text(), QStringLiteral("Use TLS"));
        // Forgets the certificate of the server in the edits (no port: the usual one), and only that one.
        fill(*w, QStringLiteral("SRV-1.example"), QString(), QStringLiteral("0042"), QStringLiteral("0042"));
        auto* forget = w->findChild<QPushButton*>(QStringLiteral("BForgetCertificate"));
        EXPECT_EQ(forget->text(), QStringLiteral("Forget the server's certificate"));
        forget->click();
        forget->click();
        ASSERT_EQ(dialogs.asked().size(), 2);
        EXPECT_TRUE(dialogs.asked().at(0).text.startsWith(QStringLiteral("The certificate of the server SRV-1.example:21200 is forgotten")))
            << qPrintable(dialogs.asked().at(0).text);
        EXPECT_EQ(dialogs.asked().at(1).text, QStringLiteral("No certificate is kept for the server SRV-1.example:21200."));
        EXPECT_TRUE(ServerLinkSettings::pinnedCertificate(QStringLiteral("srv-1.example:21200")).isEmpty());
        EXPECT_EQ(ServerLinkSettings::pinnedCertificate(QStringLiteral("srv-1.example:21300")), QStringLiteral("CC:DD"));

        box->setChecked(false);
        w->findChild<QPushButton*>(QStringLiteral("BSave"))->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_FALSE(ServerLinkSettings::useTls());
    }
    auto again = open();
    auto* box = again->findChild<QCheckBox*>(QStringLiteral("CBUseTls"));
    EXPECT_FALSE(box->isChecked());
    again->findChild<QPushButton*>(QStringLiteral("BDefault"))->click();
    EXPECT_TRUE(box->isChecked());
    again->findChild<QPushButton*>(QStringLiteral("BCancel"))->click();
    EXPECT_FALSE(ServerLinkSettings::useTls()) << "nothing is stored before Save";
    ServerLinkSettings::setUseTls(true);
}

TEST_F(TFrmConfTest, DefaultFillsTheServerWithoutSaving) {
    ScriptedDialogs dialogs;
    auto w = open();
    w->findChild<QPushButton*>(QStringLiteral("BDefault"))->click();
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("EdHost"))->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("EdPort"))->text(), QStringLiteral("21200"));
    w->findChild<QPushButton*>(QStringLiteral("BCancel"))->click();
    EXPECT_FALSE(ServconfRecord::read(m_data.ABSDatabase1()).exists);
}

TEST_F(TFrmConfTest, LanguageAndStyleApplyAtOnce) {
    ScriptedDialogs dialogs;
    auto w = open();
    w->findChild<QComboBox*>(QStringLiteral("CBLang"))->setCurrentIndex(1);
    EXPECT_EQ(m_language, 1);
    QCoreApplication::processEvents();  // windows re-label on the posted LanguageChange event
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Настройки"));
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("BSave"))->text(), QStringLiteral("Запис"));

    QMenu* menu = w->findChild<QMenu*>(QStringLiteral("StyleMenu"));
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) {
        if (a->text() == QStringLiteral("Cyan Dusk")) {
            a->trigger();
        }
    }
    EXPECT_EQ(Styles::current(), QStringLiteral("Cyan Dusk"));
    EXPECT_EQ(QSettings().value(QStringLiteral("Style")).toString(), QStringLiteral("Cyan Dusk"));
    Styles::apply(Styles::systemName());
}

// The options of running tunnels: the stored values (or the defaults) fill the controls, Save stores what
// the controls show under the keys the engine and the launchers read, Cancel stores nothing, and the
// tunnels left out of reconnecting (set per tunnel elsewhere) survive a save.
TEST_F(TFrmConfTest, TunnelOptionsLoadAndSave) {
    ScriptedDialogs dialogs;
    QSettings settings;
    for (const char* key : {"ReconnectTunnels", "NoReconnectTunnels", "KeepAliveInterval", "KeepAliveCount",
                            "NotifyTunnelDrops", "PuttyCommand", "TerminalCommand", "RDPCommand",
                            "BrowseWithCredentials"}) {
        settings.remove(QLatin1String(key));
    }
    const auto box = [](TFrmConf& w, const char* name) { return w.findChild<QCheckBox*>(QLatin1String(name)); };
    const auto spin = [](TFrmConf& w, const char* name) { return w.findChild<QSpinBox*>(QLatin1String(name)); };
    const auto edit = [](TFrmConf& w, const char* name) { return w.findChild<QLineEdit*>(QLatin1String(name)); };
    {
        // Nothing stored: the defaults.
        auto w = open();
        EXPECT_TRUE(box(*w, "CBReconnectTunnels")->isChecked());
        EXPECT_EQ(spin(*w, "SEKeepAliveInterval")->value(), 15);
        EXPECT_EQ(spin(*w, "SEKeepAliveCount")->value(), 3);
        EXPECT_TRUE(box(*w, "CBNotifyTunnelDrops")->isChecked());
        EXPECT_EQ(edit(*w, "EdPuttyCommand")->text(), QString());
        EXPECT_EQ(edit(*w, "EdTerminalCommand")->text(), QStringLiteral("x-terminal-emulator -e"));
        EXPECT_EQ(edit(*w, "EdRdpCommand")->text(), QStringLiteral("xfreerdp /v:HOST:PORT"));
        EXPECT_FALSE(box(*w, "CBBrowseWithCredentials")->isChecked());
        // The spin boxes hold sane values only.
        spin(*w, "SEKeepAliveInterval")->setValue(0);
        spin(*w, "SEKeepAliveCount")->setValue(100000);
        EXPECT_EQ(spin(*w, "SEKeepAliveInterval")->value(), 1);
        EXPECT_EQ(spin(*w, "SEKeepAliveCount")->value(), 100);
        box(*w, "CBReconnectTunnels")->setChecked(false);
        edit(*w, "EdRdpCommand")->setText(QStringLiteral("remmina -c rdp://HOST:PORT"));
        w->findChild<QPushButton*>(QStringLiteral("BCancel"))->click();
        EXPECT_FALSE(settings.contains(QStringLiteral("ReconnectTunnels")));
        EXPECT_FALSE(settings.contains(QStringLiteral("KeepAliveInterval")));
        EXPECT_FALSE(settings.contains(QStringLiteral("RDPCommand")));
    }

    TunnelController::Supervision stored;
    stored.reconnect = false;
    stored.noReconnect = {7, 12};
    stored.keepAliveSeconds = 40;
    stored.keepAliveCount = 6;
    SupervisionSettings::write(stored);
    SupervisionSettings::setNotifyDrops(false);
    ToolsSettings::setPuttyCommand(QStringLiteral("/opt/putty/putty"));
    ToolsSettings::setTerminalCommand(QStringLiteral("xterm -e"));
    ToolsSettings::setRdpCommand(QStringLiteral("remmina -c rdp://HOST:PORT"));
    ToolsSettings::setBrowseWithCredentials(true);
    {
        auto w = open();
        w->show();
        EXPECT_FALSE(box(*w, "CBReconnectTunnels")->isChecked());
        EXPECT_EQ(spin(*w, "SEKeepAliveInterval")->value(), 40);
        EXPECT_EQ(spin(*w, "SEKeepAliveCount")->value(), 6);
        EXPECT_FALSE(box(*w, "CBNotifyTunnelDrops")->isChecked());
        EXPECT_EQ(edit(*w, "EdPuttyCommand")->text(), QStringLiteral("/opt/putty/putty"));
        EXPECT_EQ(edit(*w, "EdTerminalCommand")->text(), QStringLiteral("xterm -e"));
        EXPECT_EQ(edit(*w, "EdRdpCommand")->text(), QStringLiteral("remmina -c rdp://HOST:PORT"));
        EXPECT_TRUE(box(*w, "CBBrowseWithCredentials")->isChecked());

        fill(*w, QString(), QString(), QStringLiteral("1234"), QStringLiteral("1234"));
        box(*w, "CBReconnectTunnels")->setChecked(true);
        spin(*w, "SEKeepAliveInterval")->setValue(5);
        spin(*w, "SEKeepAliveCount")->setValue(2);
        box(*w, "CBNotifyTunnelDrops")->setChecked(true);
        edit(*w, "EdPuttyCommand")->setText(QStringLiteral("  "));
        edit(*w, "EdTerminalCommand")->setText(QStringLiteral("  konsole -e "));
        edit(*w, "EdRdpCommand")->setText(QStringLiteral("  "));
        box(*w, "CBBrowseWithCredentials")->setChecked(false);
        w->findChild<QPushButton*>(QStringLiteral("BSave"))->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_TRUE(dialogs.asked().isEmpty());
    }
    TunnelController::Supervision expected;
    expected.reconnect = true;
    expected.noReconnect = {7, 12};
    expected.keepAliveSeconds = 5;
    expected.keepAliveCount = 2;
    EXPECT_TRUE(SupervisionSettings::read() == expected);
    EXPECT_TRUE(SupervisionSettings::notifyDrops());
    EXPECT_EQ(ToolsSettings::puttyCommand(), QString());  // blank: beside the program, else on PATH
    EXPECT_EQ(ToolsSettings::terminalCommand(), QStringLiteral("konsole -e"));
    EXPECT_EQ(ToolsSettings::rdpCommand(), QStringLiteral("xfreerdp /v:HOST:PORT"));  // blank: the default
    EXPECT_FALSE(ToolsSettings::browseWithCredentials());

    // A Remote Desktop client typed in the window is what the launchers start.
    {
        auto w = open();
        EXPECT_EQ(edit(*w, "EdRdpCommand")->text(), QStringLiteral("xfreerdp /v:HOST:PORT"));
        fill(*w, QString(), QString(), QStringLiteral("1234"), QStringLiteral("1234"));
        edit(*w, "EdRdpCommand")->setText(QStringLiteral(" wlfreerdp /v:HOST:PORT /cert:ignore "));
        w->findChild<QPushButton*>(QStringLiteral("BSave"))->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }
    EXPECT_EQ(ToolsSettings::rdpArguments(QStringLiteral("127.0.0.1"), 3390),
              (QStringList{"wlfreerdp", "/v:127.0.0.1:3390", "/cert:ignore"}));
}

TEST_F(TFrmConfTest, TunnelOptionsInBothLanguages) {
    struct Case {
        int language;
        QString reconnect, notify, interval, count, suffix, dropped, programs, terminal, browse, rdp, rdpTip;
    };
    const Case cases[] = {
        {0, QStringLiteral("Reconnect dropped tunnels"), QStringLiteral("Notify when a tunnel drops"),
         QStringLiteral("Keep-alive interval"), QStringLiteral("Keep-alive count"), QStringLiteral(" s"),
         QStringLiteral(" Dropped tunnels "), QStringLiteral(" Programs "), QStringLiteral("Terminal"),
         QStringLiteral("Put the user and password in the browser's address"), QStringLiteral("Remote Desktop"),
         QStringLiteral("The Remote Desktop client with its options; HOST and PORT are replaced by the address and "
                        "port it connects to.")},
        {1, QStringLiteral("Свързвайте отново прекъсналите тунели"), QStringLiteral("Известявайте, когато тунел прекъсне"),
         QStringLiteral("Интервал на проверката за връзка"), QStringLiteral("Брой проверки за връзка"), QStringLiteral(" с"),
         QStringLiteral(" Прекъснали тунели "), QStringLiteral(" Програми "), QStringLiteral("Терминал"),
         QStringLiteral("Слагайте потребителя и паролата в адреса за браузъра"), QStringLiteral("Отдалечен работен плот"),
         QStringLiteral("Клиентът за отдалечен работен плот с опциите му; HOST и PORT се заменят с адреса и порта, "
                        "към които се свързва.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        auto w = open(0);
        // Switched in the window: the options re-label with the rest of it.
        w->findChild<QComboBox*>(QStringLiteral("CBLang"))->setCurrentIndex(c.language);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("CBReconnectTunnels"))->text(), c.reconnect);
        EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("CBNotifyTunnelDrops"))->text(), c.notify);
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LKeepAliveInterval"))->text(), c.interval);
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LKeepAliveCount"))->text(), c.count);
        EXPECT_EQ(w->findChild<QSpinBox*>(QStringLiteral("SEKeepAliveInterval"))->suffix(), c.suffix);
        EXPECT_EQ(w->findChild<QGroupBox*>(QStringLiteral("GBDroppedTunnels"))->title(), c.dropped);
        EXPECT_EQ(w->findChild<QGroupBox*>(QStringLiteral("GBPrograms"))->title(), c.programs);
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LTerminalCommand"))->text(), c.terminal);
        EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("CBBrowseWithCredentials"))->text(), c.browse);
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LPuttyCommand"))->text(), QStringLiteral("PuTTY"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LRdpCommand"))->text(), c.rdp);
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("EdRdpCommand"))->toolTip(), c.rdpTip);
    }
}
