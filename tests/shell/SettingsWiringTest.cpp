#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ShellGuiFixture.h"
#include "SqlDatabase.h"
#include "Styles.h"
#include "TFrmVhod.h"
#include "TarnwickStart.h"
#include "tarnwickf.h"

namespace {

using SettingsWiringTest = ShellGuiTest;

void typePin(QDialog& d, const QString& pin) {
    auto* edit = d.findChild<QLineEdit*>(QStringLiteral("EdPincode"));
    edit->clear();
    QTest::keyClicks(edit, pin);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BVhod")), Qt::LeftButton);
}

TEST_F(SettingsWiringTest, PinRegisteredInSettingsIsAcceptedByTheOpenLoginWindow) {
    TarnwickStart start(tmp.path());
    dialogs.onDialog(QStringLiteral("TFrmVhod"), [&](QDialog& login) {
        typePin(login, QStringLiteral("0007"));  // nothing registered yet: refused
        auto* settings = login.findChild<QToolButton*>(QStringLiteral("sbSettings"));
        ASSERT_TRUE(settings->isVisible() && settings->isEnabled());
        dialogs.onDialog(QStringLiteral("TFrmConf"), [](QDialog& conf) {
            conf.findChild<QLineEdit*>(QStringLiteral("EdPINCode"))->setText(QStringLiteral("0007"));
            conf.findChild<QLineEdit*>(QStringLiteral("EdPINCodeConfirm"))->setText(QStringLiteral("0007"));
            conf.findChild<QPushButton*>(QStringLiteral("BSave"))->click();
        });
        settings->click();
        typePin(login, QStringLiteral("0007"));
    });
    EXPECT_TRUE(start.start({}));
    EXPECT_EQ(dialogs.dialogsShown(), (QStringList{"TFrmVhod", "TFrmConf"}));
    ASSERT_EQ(dialogs.texts(), QStringList{"Invalid PIN!"}) << "only the attempt before registering failed";
}

// The status bar says so while the built-in password is in use; its link opens Settings, where a new
// database password re-keys the file (kept in the private settings file here, with a warning: no secret
// service in this test) and the note goes away.
TEST_F(SettingsWiringTest, DefaultDatabasePasswordNoteLeadsToSettingsWhereThePasswordIsChanged) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnwick-test-bus");
    TarnwickStart start(tmp.path());
    ASSERT_TRUE(start.start({"StartNoLogin"}));
    TFormTarnwick* w = start.mainWindow();
    auto* note = w->findChild<QLabel*>(QStringLiteral("LDefaultPassword"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("default password")));
    QString shownPassword;
    dialogs.onDialog(QStringLiteral("TFrmConf"), [&](QDialog& conf) {
        auto* edit = conf.findChild<QLineEdit*>(QStringLiteral("EdDBPassword"));
        shownPassword = edit->text();
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        conf.findChild<QLineEdit*>(QStringLiteral("EdPINCode"))->setText(QStringLiteral("1234"));
        conf.findChild<QLineEdit*>(QStringLiteral("EdPINCodeConfirm"))->setText(QStringLiteral("1234"));
        edit->clear();
        conf.findChild<QPushButton*>(QStringLiteral("BSave"))->click();  // empty: refused
        EXPECT_TRUE(conf.isVisible());
        edit->setText(QStringLiteral("ours alone"));
        conf.findChild<QPushButton*>(QStringLiteral("BSave"))->click();
    });
    emit note->linkActivated(QStringLiteral("settings"));
    EXPECT_EQ(shownPassword, QStringLiteral("Harbonix2461"));
    EXPECT_EQ(dialogs.texts(), (QStringList{"The database password cannot be empty.",
                                            "No secret service answered: the database password is kept in the "
                                            "settings file, which only you can read."}));
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(start.data().password(), QStringLiteral("ours alone"));
    EXPECT_TRUE(start.data().ABSDatabase1().isOpen());
    SqlDatabase check;
    EXPECT_TRUE(check.open(start.data().databaseFileName(), QStringLiteral("ours alone"), SqlDatabase::OpenMode::ReadOnly));
}

TEST_F(SettingsWiringTest, LanguageChosenInSettingsRelabelsTheMainWindowAndIsStored) {
    TarnwickStart start(tmp.path());
    ASSERT_TRUE(start.start({"StartNoLogin"}));
    TFormTarnwick* w = start.mainWindow();
    dialogs.onDialog(QStringLiteral("TFrmConf"), [](QDialog& conf) {
        conf.findChild<QComboBox*>(QStringLiteral("CBLang"))->setCurrentIndex(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(conf.windowTitle(), QStringLiteral("Настройки"));
        conf.findChild<QPushButton*>(QStringLiteral("BCancel"))->click();  // the language stays in effect
    });
    w->action(QStringLiteral("sbSettings"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(setting("Language").toInt(), 1);
    EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("btnAddEdit"))->text(),
              QStringLiteral("Добавяне / Редактиране"));
    auto* panel = w->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->text(), QStringLiteral("Забележка: "));
    EXPECT_GE(panel->width(), 80);
}

TEST_F(SettingsWiringTest, LanguageTwoKeepsEnglishAndUnknownStyleFallsBackWithAMessage) {
    setSetting("Language", 2);
    setSetting("Style", "Gone Style");
    TarnwickStart start(tmp.path());
    ASSERT_TRUE(start.start({"StartNoLogin"}));
    EXPECT_EQ(start.mainWindow()->findChild<QToolButton*>(QStringLiteral("btnAddEdit"))->text(),
              QStringLiteral("Add / Edit"));
    EXPECT_EQ(start.login()->findChild<QPushButton*>(QStringLiteral("BVhod"))->text(), QStringLiteral("Enter"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Style Gone Style not found."));
    EXPECT_EQ(Styles::current(), Styles::systemName());
}

}  // namespace
