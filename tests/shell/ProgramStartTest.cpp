#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTest>

#include "ShellFixture.h"
#include "ShellGuiFixture.h"
#include "SqlStatement.h"
#include "TFrmAbout.h"
#include "TFrmVhod.h"
#include "TarnwickStart.h"
#include "tarnwickf.h"

namespace {

class ProgramStartTest : public ShellGuiTest {
protected:
    void registerPin(const QString& pin) {
        ASSERT_TRUE(data->CreateDataBase(true));
        ASSERT_TRUE(data->ReopenDatabase());
        SqlStatement ins(data->ABSDatabase1(), QStringLiteral("insert into servconfig (PINCODE) values (:PINCODE)"));
        ASSERT_TRUE(ins.bind(QStringLiteral("PINCODE"), pin));
        ASSERT_TRUE(ins.exec());
        data->closeDatabase();
    }
};

TEST_F(ProgramStartTest, PinWindowIsModalUnlessTheFirstArgumentIsExactlyStartNoLogin) {
    for (const QStringList& args : {QStringList(), QStringList{"startnologin"}, QStringList{"x", "StartNoLogin"}}) {
        TarnwickStart start(tmp.path());
        const qsizetype shownBefore = dialogs.dialogsShown().size();
        bool mainHidden = false;
        dialogs.onDialog(QStringLiteral("TFrmVhod"), [&](QDialog& d) {
            mainHidden = !start.mainWindow()->isVisible();
            d.reject();  // closing the log-in window ends the program
        });
        EXPECT_FALSE(start.start(args)) << args.join(' ').toStdString();
        EXPECT_TRUE(mainHidden);
        EXPECT_EQ(dialogs.dialogsShown().size(), shownBefore + 1);
        EXPECT_EQ(dialogs.dialogsShown().constLast(), QStringLiteral("TFrmVhod"));
        EXPECT_FALSE(start.mainWindow()->isVisible());
    }
    const qsizetype shownBefore = dialogs.dialogsShown().size();
    setSetting("Hide", 1);
    setSetting("Active", 1);
    TarnwickStart start(tmp.path());
    EXPECT_TRUE(start.start({"StartNoLogin"}));
    EXPECT_EQ(dialogs.dialogsShown().size(), shownBefore);
    EXPECT_TRUE(start.mainWindow()->isVisible());  // whatever "Hide on startup" says
    EXPECT_EQ(start.mainWindow()->trayIcon(), nullptr);
}

TEST_F(ProgramStartTest, RightPinAddsTheTrayIconAndShowsTheMainWindow) {
    registerPin(QStringLiteral("0815"));
    setSetting("Language", 1);
    setSetting("Hide", 1);  // no system tray here: the window must stay reachable
    TarnwickStart start(tmp.path());
    QString label;
    dialogs.onDialog(QStringLiteral("TFrmVhod"), [&](QDialog& d) {
        label = d.findChild<QPushButton*>(QStringLiteral("BVhod"))->text();
        QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("EdPincode")), QStringLiteral("0815"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BVhod")), Qt::LeftButton);
    });
    EXPECT_TRUE(start.start({}));
    EXPECT_EQ(label, QStringLiteral("Вход"));  // the stored language from the log-in window on
    ASSERT_NE(start.mainWindow()->trayIcon(), nullptr);
    EXPECT_EQ(start.mainWindow()->trayIcon()->toolTip(), QStringLiteral("Tarnwick"));
    EXPECT_TRUE(start.mainWindow()->isVisible());
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_F(ProgramStartTest, StoreThatCannotBeOpenedIsReportedAndEndsTheStart) {
    QFile bad(tmp.file(QStringLiteral("tarnwick.abs")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    TarnwickStart start(tmp.path());
    EXPECT_FALSE(start.start({"StartNoLogin"}));
    EXPECT_TRUE(start.failed());
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs.asked()[0].text.contains(QStringLiteral("tarnwick.abs")));
}

TEST_F(ProgramStartTest, AboutShowsVersionAndTheFileListReadOnly) {
    TFrmAbout about(tmp.path());
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LVersion"))->text(),
              QStringLiteral("Version ") + QStringLiteral(TARNWICK_VERSION));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LTitle"))->text(), QStringLiteral("Tarnwick"));
    EXPECT_TRUE(
        about.findChild<QLabel*>(QStringLiteral("LEmail"))->text().contains(QStringLiteral("subject=Question")));

    about.showFileList();  // no file yet
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_TRUE(dialogs.asked()[0].text.contains(QStringLiteral("FileList.txt")));

    QFile list(tmp.file(QStringLiteral("FileList.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("tarnwick\ntarnwick.abs\n");
    list.close();
    QString caption, text;
    bool readOnly = false;
    dialogs.onDialog(QStringLiteral("TFrmFileList"), [&](QDialog& d) {
        caption = d.windowTitle();
        auto* view = d.findChild<QPlainTextEdit*>(QStringLiteral("FileListView"));
        text = view->toPlainText();
        readOnly = view->isReadOnly();
    });
    about.showFileList();
    EXPECT_EQ(caption, QStringLiteral("FileList.txt"));
    EXPECT_EQ(text, QStringLiteral("tarnwick\ntarnwick.abs\n"));
    EXPECT_TRUE(readOnly);
}

// The built program: a second start ends at once while the first runs.
TEST(ProgramBinary, SecondStartEndsAtOnceWhileTheFirstRuns) {
    // The program's information line asks a closed port on 127.0.0.1, never the outside service.
    QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"))
        .setValue(QStringLiteral("IPInformationURL"), QStringLiteral("http://127.0.0.1:9"));
    TempFolder home;
    TempFolder runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARNWICK_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString lockFile = runtime.path() + QStringLiteral("TARNWICK-6EACD0BF-F3E0-44D9-91E7-47467B5A2B6A.lock");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TARNWICK_BINARY), {QStringLiteral("StartNoLogin")});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy holds the lock once its store is ready.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(home.file(QStringLiteral("tarnwick.abs"))) && QFile::exists(lockFile); }, 60000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TARNWICK_BINARY), {QStringLiteral("StartNoLogin")});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(30000)) {
        first.kill();
        first.waitForFinished();
    }
}

}  // namespace
