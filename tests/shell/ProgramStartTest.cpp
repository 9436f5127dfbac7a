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

#include <QDirIterator>
#include <QTcpServer>
#include <QTcpSocket>

#include <future>

#include <sys/stat.h>

#include "LocalBackup.h"
#include "PrivateFiles.h"
#include "InfoLine.h"
#include "KeyDerivations.h"
#include "ShellFixture.h"
#include "ShowRequest.h"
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

// Deriving the key from the password is the costly part of opening the store (tens of milliseconds): a
// start derives it once, for a new file and for one that exists, with the log-in and without.
TEST_F(ProgramStartTest, StartDerivesTheStoreKeyOnce) {
    auto derivationsAtStart = [&](const QStringList& arguments) {
        TarnwickStart start(tmp.path());
        if (arguments.isEmpty()) {
            dialogs.onDialog(QStringLiteral("TFrmVhod"), [](QDialog& d) {
                QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("EdPincode")), QStringLiteral("0815"));
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BVhod")), Qt::LeftButton);
            });
        }
        const int before = KeyDerivations::count();
        EXPECT_TRUE(start.start(arguments));
        QCoreApplication::processEvents();
        const int derived = KeyDerivations::count() - before;
        // The one connection stays open for the statements that follow.
        EXPECT_TRUE(start.data().ABSDatabase1().isOpen());
        EXPECT_TRUE(start.mainWindow()->isVisible());
        return derived;
    };
    EXPECT_EQ(derivationsAtStart({"StartNoLogin"}), 1) << "a new store";
    registerPin(QStringLiteral("0815"));
    EXPECT_EQ(derivationsAtStart({}), 1) << "after the log-in";
    EXPECT_EQ(derivationsAtStart({"StartNoLogin"}), 1) << "an existing store without the log-in";
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_F(ProgramStartTest, AboutShowsVersionAndTheFileListReadOnly) {
    TFrmAbout about(tmp.path());
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LVersion"))->text(),
              QStringLiteral("Version ") + QStringLiteral(TARNWICK_VERSION));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LTitle"))->text(), QStringLiteral("Tarnwick"));
    EXPECT_TRUE(
        about.findChild<QLabel*>(QStringLiteral("LEmail"))->text().contains(QStringLiteral("subject=Question")));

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
    // The list the build wrote beside the executable wins over a copy in the data folder.
    QFile built(QCoreApplication::applicationDirPath() + QStringLiteral("/FileList.txt"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(text, QString::fromUtf8(built.readAll()));
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

namespace {

// A second start's request, sent from another thread while this one runs the event loop.
bool sendShowRequest(const QString& dataFolder) {
    std::future<bool> sent = std::async(std::launch::async, [dataFolder] { return ShowRequest::send(dataFolder); });
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return sent.get();
}

}  // namespace

// A second start brings the window of the running copy up from the tray; while the PIN is asked it
// brings the log-in window forward and never the main window.
TEST_F(ProgramStartTest, SecondStartShowsTheHiddenWindowButNeverSkipsThePin) {
    registerPin(QStringLiteral("1234"));
    TarnwickStart start(tmp.path());
    bool answeredDuringLogin = false;
    bool mainShownDuringLogin = true;
    dialogs.onDialog(QStringLiteral("TFrmVhod"), [&](QDialog& d) {
        answeredDuringLogin = sendShowRequest(tmp.path());
        mainShownDuringLogin = start.mainWindow()->isVisible();
        QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("EdPincode")), QStringLiteral("1234"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BVhod")), Qt::LeftButton);
    });
    ASSERT_TRUE(start.start({}));
    EXPECT_TRUE(answeredDuringLogin);
    EXPECT_FALSE(mainShownDuringLogin);

    start.mainWindow()->hide();  // as when hidden in the tray
    EXPECT_TRUE(sendShowRequest(tmp.path()));
    EXPECT_TRUE(start.mainWindow()->isVisible());
    // Another data folder is another program: nobody answers.
    TempFolder other;
    EXPECT_FALSE(ShowRequest::send(other.path(), 1000));
    // The socket is the user's only.
    const QFileInfo socket(start.showRequest()->fullServerName());
    ASSERT_TRUE(socket.exists());
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

// The information line asks for the public address only after the PIN was given.
TEST_F(ProgramStartTest, PublicAddressIsAskedOnlyAfterTheLogin) {
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress::LocalHost, 0));
    int requests = 0;
    QObject::connect(&service, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = service.nextPendingConnection()) {
            ++requests;
            s->close();
            s->deleteLater();
        }
    });
    setSetting("IPInformationURL", QStringLiteral("http://127.0.0.1:%1").arg(service.serverPort()));
    registerPin(QStringLiteral("1234"));
    TarnwickStart start(tmp.path());
    bool askedDuringLogin = true;
    dialogs.onDialog(QStringLiteral("TFrmVhod"), [&](QDialog& d) {
        askedDuringLogin = start.mainWindow()->infoLine()->publicPending() || requests > 0;
        QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("EdPincode")), QStringLiteral("1234"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BVhod")), Qt::LeftButton);
    });
    ASSERT_TRUE(start.start({}));
    EXPECT_FALSE(askedDuringLogin);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests >= 1; }, 30000));
}

// Files an older version left open to other users are made private at start, each with a log line; the
// backups the program makes are private too (under an open file-creation mask of the test process).
TEST_F(ProgramStartTest, OpenFilesAreMadePrivateAtStartWithALogLine) {
    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(data->CreateDataBase(true));
    const QString store = data->databaseFileName();
    QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    {
        TarnwickStart start(tmp.path());
        ASSERT_TRUE(start.start({"StartNoLogin"}));
        const QString log = start.mainWindow()->log()->toPlainText();
        EXPECT_TRUE(log.contains(store + QStringLiteral(" was open to other users (mode 0644); it is now private.")))
            << log.toStdString();
        EXPECT_EQ(PrivateFiles::modeText(store), QStringLiteral("0600"));
        EXPECT_EQ(PrivateFiles::modeText(tmp.path()), QStringLiteral("0700"));
        start.data().closeDatabase();
        QString backup;
        ASSERT_TRUE(LocalBackup::make(start.data().MYAPPPATH(), store, &backup));
        EXPECT_EQ(PrivateFiles::modeText(backup), QStringLiteral("0600"));
        EXPECT_EQ(PrivateFiles::modeText(QFileInfo(backup).absolutePath()), QStringLiteral("0700"));
    }
    ::umask(oldMask);
}

// The built program, started by a user whose file-creation mask lets others read: its folder ends 0700
// and every file in it 0600, the ones it found and the ones it made.
TEST(ProgramBinary, EveryFileItKeepsIsPrivate) {
    QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"))
        .setValue(QStringLiteral("IPInformationURL"), QStringLiteral("http://127.0.0.1:9"));
    TempFolder home;
    TempFolder runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString backups = home.file(QStringLiteral("tarnwick"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const mode_t oldMask = ::umask(022);
    {
        QFile old(backups + QStringLiteral("/tarnwick_20260101000000.abs"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARNWICK_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TARNWICK_BINARY), {QStringLiteral("StartNoLogin")});
    ::umask(oldMask);
    ASSERT_TRUE(program.waitForStarted());
    const QString lockFile = runtime.path() + QStringLiteral("TARNWICK-6EACD0BF-F3E0-44D9-91E7-47467B5A2B6A.lock");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(home.file(QStringLiteral("tarnwick.abs"))) && QFile::exists(lockFile); }, 60000));
    EXPECT_EQ(PrivateFiles::modeText(home.path()), QStringLiteral("0700"));
    QStringList names;
    QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(home.path()).relativeFilePath(path);
        names << name;
        // A journal may come and go while the program writes: whatever is there is private too.
        EXPECT_EQ(PrivateFiles::modeText(path), QFileInfo(path).isDir() ? QStringLiteral("0700") : QStringLiteral("0600"))
            << name.toStdString();
    }
    for (const char* expected : {"tarnwick", "tarnwick.abs", "tarnwick/tarnwick_20260101000000.abs"}) {
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected;
    }
    program.terminate();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
    }
}

// The build writes "FileList.txt" beside the executable: each program file with its size.
TEST(ProgramBinary, FileListBesideTheExecutableNamesTheProgramFilesWithTheirSizes) {
    const QFileInfo program(QStringLiteral(TARNWICK_BINARY));
    QFile list(program.absolutePath() + QStringLiteral("/FileList.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("tarnwick\t%1 bytes").arg(program.size())))
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("TarnwickServer")).size(), 2);  // the server and its configurator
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
