#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "ShellGuiFixture.h"
#include "SqlStatement.h"
#include "TFrmVhod.h"
#include "tarnwickf.h"

namespace {

class LoginTest : public ShellGuiTest {
protected:
    void SetUp() override {
        ShellGuiTest::SetUp();
        ASSERT_TRUE(data->CreateDataBase(true));
        ASSERT_TRUE(data->ReopenDatabase());
    }
    void registerPin(const QVariant& pin) {
        SqlStatement ins(data->ABSDatabase1(),
                         QStringLiteral("insert into servconfig (HOST, PORT, USER, PASS, PINCODE) values "
                                        "('127.0.0.1', 21200, 'u', 'p', :PINCODE)"));
        ASSERT_TRUE(ins.bind(QStringLiteral("PINCODE"), pin));
        ASSERT_TRUE(ins.exec());
    }
    // Types into the PIN edit as a user would and presses Enter; returns the message shown, if any.
    QString enter(TFrmVhod& vhod, const QString& typed) {
        auto* edit = vhod.findChild<QLineEdit*>(QStringLiteral("EdPincode"));
        edit->clear();
        QTest::keyClicks(edit, typed);
        dialogs.clear();
        QTest::mouseClick(vhod.findChild<QPushButton*>(QStringLiteral("BVhod")), Qt::LeftButton);
        return dialogs.asked().isEmpty() ? QString() : dialogs.asked().constFirst().text;
    }
};

TEST_F(LoginTest, ShortAndWrongPinMessagesInBothLanguages) {
    registerPin(QStringLiteral("0042"));
    struct Case {
        int lang;
        QString shortPin;
        QString invalid;
        QString label;
    };
    const Case cases[] = {
        {0, QStringLiteral("PIN can be from 0000 to 9999"), QStringLiteral("Invalid PIN!"), QStringLiteral("PIN")},
        {1, QStringLiteral("ПИН може да бъде от 0000 до 9999"), QStringLiteral("Невалиден ПИН!"),
         QStringLiteral("ПИН")},
    };
    for (const Case& c : cases) {
        Translations::apply(c.lang);
        TFrmVhod vhod(data->ABSDatabase1());
        vhod.show();
        EXPECT_EQ(vhod.findChild<QLabel*>(QStringLiteral("LPinLabel"))->text(), c.label);
        EXPECT_EQ(enter(vhod, QStringLiteral("123")), c.shortPin);
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.asked()[0].buttons, Dialogs::Buttons(Dialogs::Ok));
        EXPECT_EQ(enter(vhod, QStringLiteral("1234")), c.invalid);
        EXPECT_EQ(enter(vhod, QStringLiteral("42")), c.shortPin);  // leading zeros count: "42" is not "0042"
        EXPECT_EQ(enter(vhod, QStringLiteral("9042")), c.invalid);
        EXPECT_EQ(vhod.result(), QDialog::Rejected);
        EXPECT_TRUE(vhod.isVisible());
        EXPECT_EQ(enter(vhod, QStringLiteral("0042")), QString());
        EXPECT_EQ(vhod.result(), QDialog::Accepted);
        EXPECT_TRUE(vhod.findChild<QLineEdit*>(QStringLiteral("EdPincode"))->text().isEmpty());
    }
}

TEST_F(LoginTest, EditTakesAtMostFourDigitsMasked) {
    registerPin(QStringLiteral("1234"));
    TFrmVhod vhod(data->ABSDatabase1());
    vhod.show();
    auto* edit = vhod.findChild<QLineEdit*>(QStringLiteral("EdPincode"));
    QTest::keyClicks(edit, QStringLiteral("12a3456"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(enter(vhod, QStringLiteral("1234")), QString());
    EXPECT_EQ(vhod.result(), QDialog::Accepted);
}

// Escape (from the edit or from the window) clears the field and keeps the window; closing it ends the log-in.
TEST_F(LoginTest, EscapeClearsThePinAndOnlyClosingEndsTheLogin) {
    registerPin(QStringLiteral("1234"));
    TFrmVhod vhod(data->ABSDatabase1());
    QSignalSpy rejected(&vhod, &QDialog::rejected);
    vhod.show();
    auto* edit = vhod.findChild<QLineEdit*>(QStringLiteral("EdPincode"));
    for (QWidget* target : {static_cast<QWidget*>(edit), static_cast<QWidget*>(&vhod)}) {
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("12"));
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_EQ(edit->text(), QString());
        EXPECT_TRUE(vhod.isVisible());
        EXPECT_EQ(rejected.count(), 0);
    }
    // After the cleared field the right PIN still gets in.
    EXPECT_EQ(enter(vhod, QStringLiteral("1234")), QString());
    EXPECT_EQ(vhod.result(), QDialog::Accepted);

    TFrmVhod closing(data->ABSDatabase1());
    QSignalSpy closed(&closing, &QDialog::rejected);
    closing.show();
    EXPECT_TRUE(closing.close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(closing.result(), QDialog::Rejected);
}

TEST_F(LoginTest, NoRegisteredPinOffersSettingsAndRefusesEveryPin) {
    // No row at all, then a row whose PIN is blank.
    for (const QVariant& stored : {QVariant(QMetaType(QMetaType::QString)), QVariant(QStringLiteral("    "))}) {
        if (!stored.isNull()) {
            registerPin(stored);
        }
        TFrmVhod vhod(data->ABSDatabase1());
        vhod.show();
        EXPECT_TRUE(vhod.findChild<QToolButton*>(QStringLiteral("sbSettings"))->isVisible());
        for (const QString& pin : {QStringLiteral("0000"), QStringLiteral("9999")}) {
            EXPECT_EQ(enter(vhod, pin), QStringLiteral("Invalid PIN!"));
        }
        EXPECT_EQ(vhod.result(), QDialog::Rejected);
    }
    SqlStatement del(data->ABSDatabase1(), QStringLiteral("delete from servconfig"));
    ASSERT_TRUE(del.exec());
    registerPin(QStringLiteral("5555"));
    TFrmVhod vhod(data->ABSDatabase1());
    vhod.show();
    EXPECT_FALSE(vhod.findChild<QToolButton*>(QStringLiteral("sbSettings"))->isVisible());
    // A PIN registered in Settings while the window is open is accepted at once.
    vhod.setPINCODE(QStringLiteral("7777"));
    EXPECT_EQ(enter(vhod, QStringLiteral("7777")), QString());
    EXPECT_EQ(vhod.result(), QDialog::Accepted);
}

TEST_F(LoginTest, ToolsButtonPopsTheMainWindowsToolsMenuFromLogin) {
    TFormTarnwick main(*data);
    ASSERT_TRUE(main.create());
    TFrmVhod vhod(data->ABSDatabase1());
    QObject::connect(&vhod, &TFrmVhod::toolsRequested, &main, &TFormTarnwick::popupToolsFromLogin);
    vhod.show();
    QTest::mouseClick(vhod.findChild<QToolButton*>(QStringLiteral("sbTools")), Qt::LeftButton);
    EXPECT_TRUE(main.FromLogin);
    QMenu* tools = main.menu(QStringLiteral("ToolsMenu"));
    EXPECT_TRUE(tools->isVisible());
    tools->hide();
    main.show();
    EXPECT_FALSE(main.FromLogin);
}

}  // namespace
