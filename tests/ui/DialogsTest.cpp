#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

#include "ScriptedDialogs.h"

TEST(Dialogs, ScriptedAnswersAndRecordsQuestions) {
    ScriptedDialogs dialogs;
    EXPECT_FALSE(Dialogs::question(nullptr, QStringLiteral("Delete?")));  // No is the default
    dialogs.answer(Dialogs::Yes);
    EXPECT_TRUE(Dialogs::question(nullptr, QStringLiteral("Really?")));
    Dialogs::error(nullptr, QStringLiteral("Broken"));
    ASSERT_EQ(dialogs.asked().size(), 3);
    EXPECT_EQ(dialogs.asked()[0].defaultButton, Dialogs::No);
    EXPECT_EQ(dialogs.asked()[0].buttons, Dialogs::Buttons(Dialogs::Yes) | Dialogs::No);
    EXPECT_EQ(dialogs.asked()[2].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.texts(), (QStringList{"Delete?", "Really?", "Broken"}));

    QDialog window;
    window.setObjectName(QStringLiteral("TFrmSample"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    dialogs.onDialog(QStringLiteral("TFrmSample"), [](QDialog& d) { d.findChild<QPushButton*>()->click(); });
    EXPECT_EQ(Dialogs::instance().exec(window), QDialog::Accepted);
    EXPECT_EQ(Dialogs::instance().exec(window), QDialog::Rejected) << "unhandled windows are cancelled";
}
