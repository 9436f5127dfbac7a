// The file manager against a real OpenSSH sshd on 127.0.0.1 with its SFTP subsystem: the session's
// host-key trust on first use with per-port key files, remote listings, the log-in dialog's ways in, the
// tunnel menu's way in, and a connection lost while listing.
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>

#include <map>

#include "FilesGuiFixture.h"
#include "KeyPathStore.h"
#include "RemoteFolder.h"
#include "SftpLoginStore.h"
#include "SftpSession.h"
#include "SshdServer.h"
#include "SshdTestStart.h"
#include "TDMData.h"
#include "TarnwickStart.h"
#include "TestSockets.h"
#include "TunnelListModel.h"
#include "TunnelStore.h"
#include "tarnwickf.h"

namespace {

// Runs session requests to their end, answering host-key questions as told.
class SessionDriver : public QObject {
public:
    explicit SessionDriver(SftpSession& s) : m_session(s) {
        connect(&s, &SftpSession::finished, this,
                [this](quint64 request, const Result& result) { m_results.insert_or_assign(request, result); });
        connect(&s, &SftpSession::listed, this, [this](quint64, const FileListing& listing) { m_listing = listing; });
        connect(&s, &SftpSession::hostKeyQuestion, this, [this](const QString& text) {
            m_questions << text;
            m_session.answerHostKey(m_accept);
        });
    }
    Result run(quint64 request) {
        if (!QTest::qWaitFor([&] { return m_results.count(request) > 0; }, 20000)) {
            return Result::failure(QStringLiteral("no answer"));
        }
        return m_results.at(request);
    }
    bool m_accept = true;
    QStringList m_questions;
    FileListing m_listing;

private:
    SftpSession& m_session;
    std::map<quint64, Result> m_results;
};

// The outcomes of the window's remote listings, in order.
class Listings : public QObject {
public:
    explicit Listings(TFrmSFTP& w) {
        connect(&w, &TFrmSFTP::remoteListed, this, [this](const Result& r) { results.push_back(r); });
    }
    bool wait(size_t count = 1) {
        return QTest::qWaitFor([&] { return results.size() >= count; }, 20000);
    }
    std::vector<Result> results;
};

class SftpIntegrationTest : public FilesGuiTest {
protected:
    void SetUp() override {
        START_TEST_SSHD(m_sshd);
    }

    SftpTarget target(int port) {
        SftpTarget t;
        t.host = QStringLiteral("127.0.0.1");
        t.port = port;
        t.user = SshdServer::userName();
        t.password = SshdServer::password();
        t.keyFolder = data().MYAPPPATH();
        return t;
    }
    QString keyFile(int port) {
        return m_store.data().MYAPPPATH() + QStringLiteral("127.0.0.1.key_") + QString::number(port);
    }
    // The folder every listing test looks at: a folder, a link to it, files, and names with blanks
    // and Cyrillic letters.
    void makeFixture(RemoteFolder& remote) {
        ASSERT_FALSE(remote.path().isEmpty()) << "cannot make a folder in the test user's home";
        ASSERT_TRUE(remote.mkdir(QStringLiteral("sub")));
        ASSERT_TRUE(remote.file(QStringLiteral("sub/inner.txt"), 1));
        ASSERT_TRUE(remote.mkdir(QStringLiteral("Папка с име")));
        ASSERT_TRUE(remote.file(QStringLiteral("a.txt"), 5));
        ASSERT_TRUE(remote.file(QStringLiteral("B.bin"), 1536));
        ASSERT_TRUE(remote.file(QStringLiteral("Отчет за май.txt"), 3));
        ASSERT_TRUE(remote.symlink(QStringLiteral("link-to-sub"), QStringLiteral("sub")));
        ASSERT_TRUE(remote.handOver());
    }
    // Logs in through the log-in dialog with typed values; `inside` runs while the session window shows.
    bool loginAndShow(TFrmSFTPLogin& login, FileCommands& commands, const std::function<void(TFrmSFTP&)>& inside) {
        login.findChild<QLineEdit*>(QStringLiteral("EdHost"))->setText(QStringLiteral("127.0.0.1"));
        login.findChild<QLineEdit*>(QStringLiteral("EdPort"))->setText(QString::number(m_sshd.port()));
        login.findChild<QLineEdit*>(QStringLiteral("EdUser"))->setText(SshdServer::userName());
        login.findChild<QLineEdit*>(QStringLiteral("EdPassword"))->setText(SshdServer::password());
        return showSession(commands, inside, [&] { login.findChild<QPushButton*>(QStringLiteral("BLogin"))->click(); });
    }
    bool showSession(FileCommands& commands, const std::function<void(TFrmSFTP&)>& inside,
                     const std::function<void()>& start) {
        QSignalSpy ended(&commands, &FileCommands::sessionEnded);
        m_dialogs.onDialog(QStringLiteral("TFrmSFTP"), [inside](QDialog& d) {
            auto& w = static_cast<TFrmSFTP&>(d);
            inside(w);
            w.close();
        });
        start();
        if (!QTest::qWaitFor([&] { return !ended.isEmpty(); }, 30000)) {
            return false;
        }
        return ended.first().first().toBool();
    }
    static Result listAndWait(TFrmSFTP& w, const QString& path, const QString& select = QString()) {
        Listings listed(w);
        w.OpenDir(path, select);
        return listed.wait() ? listed.results.front() : Result::failure(QStringLiteral("no listing"));
    }

    // A new key pair with no passphrase unless given: `key` and `key`.pub.
    static void makeKey(const QString& key, const QStringList& kind, const QString& passphrase = QString()) {
        QByteArray out;
        ASSERT_EQ(runProgram(QStringLiteral("ssh-keygen"),
                             QStringList{QStringLiteral("-q")} + kind +
                                 QStringList{QStringLiteral("-N"), passphrase, QStringLiteral("-f"), key},
                             {}, &out),
                  0)
            << key.toStdString();
    }
    // The test sshd again, taking no password and only the public key of `key`.
    void startKeyOnly(const QString& key) {
        QFile pub(key + QStringLiteral(".pub"));
        ASSERT_TRUE(pub.open(QIODevice::ReadOnly));
        SshdServer::Logins logins;
        logins.password = false;
        logins.authorizedKeys = pub.readAll();
        m_sshd.setLogins(logins);
        const QString error = m_sshd.start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    SshdServer m_sshd;
};

// First contact asks (OK writes host + ".key_" + port, nothing else); the next session asks nothing; the
// same host on another port is another key file and asks again.
TEST_F(SftpIntegrationTest, FirstContactAsksAndKeepsOneKeyFilePerPort) {
    {
        SftpSession session(target(m_sshd.port()));
        SessionDriver driver(session);
        const Result opened = driver.run(session.open());
        ASSERT_TRUE(opened) << opened.error().toStdString();
        ASSERT_EQ(driver.m_questions.size(), 1);
        EXPECT_TRUE(
            driver.m_questions[0].startsWith(QStringLiteral("The authenticity of server can not be verified.")));
        EXPECT_TRUE(driver.m_questions[0].contains(QStringLiteral("Key length: 2048 bits.")));
    }
    EXPECT_TRUE(QFile::exists(keyFile(m_sshd.port())));
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(QFile::permissions(keyFile(m_sshd.port())) & ownerGroupOther,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(QFile::exists(data().MYAPPPATH() + QStringLiteral("127.0.0.1.key")));
    {
        SftpSession again(target(m_sshd.port()));
        SessionDriver driver(again);
        ASSERT_TRUE(driver.run(again.open()));
        EXPECT_TRUE(driver.m_questions.isEmpty());
    }
    SshdServer second;
    ASSERT_TRUE(second.start(true).isEmpty());
    SftpSession other(target(second.port()));
    SessionDriver driver(other);
    ASSERT_TRUE(driver.run(other.open()));
    EXPECT_EQ(driver.m_questions.size(), 1);
    EXPECT_TRUE(QFile::exists(keyFile(m_sshd.port())));
    EXPECT_TRUE(QFile::exists(keyFile(second.port())));
}

// A server that presents another key than the one kept is refused without a question.
TEST_F(SftpIntegrationTest, AChangedKeyIsRefused) {
    {
        SftpSession session(target(m_sshd.port()));
        SessionDriver driver(session);
        ASSERT_TRUE(driver.run(session.open()));
    }
    const QByteArray kept = [&] {
        QFile f(keyFile(m_sshd.port()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_TRUE(m_sshd.start(true).isEmpty());  // same port, another host key
    SftpSession session(target(m_sshd.port()));
    SessionDriver driver(session);
    const Result opened = driver.run(session.open());
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().startsWith(QStringLiteral("Host key not verified"))) << opened.error().toStdString();
    EXPECT_TRUE(driver.m_questions.isEmpty());
    QFile f(keyFile(m_sshd.port()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kept);
}

// Names, kinds, sizes, times and rights come from the listing: a link to a folder is a file (its long
// name begins with "l"); names with blanks and Cyrillic letters arrive whole; the parent entry is first.
TEST_F(SftpIntegrationTest, RemoteListingOfLinksFoldersFilesAndOddNames) {
    RemoteFolder remote(SshdServer::userName());
    makeFixture(remote);
    SftpSession session(target(m_sshd.port()));
    SessionDriver driver(session);
    ASSERT_TRUE(driver.run(session.open()));

    ASSERT_TRUE(driver.run(session.list(QStringLiteral("."))));
    EXPECT_EQ(driver.m_listing.folder, remote.home());

    const Result listed = driver.run(session.list(remote.path() + QStringLiteral("/sub/..")));
    ASSERT_TRUE(listed) << listed.error().toStdString();
    const FileListing& l = driver.m_listing;
    EXPECT_EQ(l.folder, remote.path());
    QStringList names;
    for (const FileRow& r : l.rows) {
        names << r.name;
    }
    EXPECT_EQ(names, QStringList({"..", "sub", "Папка с име", "a.txt", "B.bin", "link-to-sub", "Отчет за май.txt"}));
    EXPECT_EQ(l.rows[0].kind, ItemKind::Parent);
    EXPECT_EQ(l.rows[1].kind, ItemKind::Folder);
    EXPECT_EQ(l.rows[2].kind, ItemKind::Folder);
    EXPECT_EQ(l.rows[5].kind, ItemKind::File);  // the link
    EXPECT_EQ(l.rows[4].size, 1536);
    EXPECT_EQ(l.rows[6].size, 3);
    EXPECT_EQ(l.rows[3].rights.size(), 9);
    EXPECT_EQ(l.rows[1].rights.left(3), QStringLiteral("rwx"));
    EXPECT_EQ(l.rows[5].rights, QStringLiteral("rwxrwxrwx"));
    EXPECT_GT(l.rows[3].modified, 0);
    for (const FileRow& r : l.rows) {
        EXPECT_TRUE(r.usable) << r.name.toStdString();
    }

    const Result missing = driver.run(session.list(remote.path() + QStringLiteral("/missing")));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().contains(QStringLiteral("No such file"))) << missing.error().toStdString();
}

// Typed log-in: the key question (OK), then the window with the login folder on the right and the data
// folder on the left; a folder lists with its parent entry selected and the parent entry selects the
// folder just left. The log-in dialog stays.
TEST_F(SftpIntegrationTest, TypedLoginOpensTheWindowAndTheParentEntrySelectsTheFolderLeft) {
    RemoteFolder remote(SshdServer::userName());
    makeFixture(remote);
    FileCommands commands(data());
    TFrmSFTPLogin login(data(), commands);
    login.show();
    m_dialogs.answer(Dialogs::Ok);
    bool checked = false;
    const bool shown = loginAndShow(login, commands, [&](TFrmSFTP& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("SFTP to 127.0.0.1 on Port %1").arg(m_sshd.port()));
        EXPECT_EQ(w.remotePane()->folderText(), remote.home());
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.localPane()->model()->rowCount() > 0; }, 10000));
        EXPECT_EQ(w.GetLocalRootDir(), data().MYAPPPATH());
        EXPECT_TRUE(w.remotePane()->isVisible());
        EXPECT_TRUE(w.action(QStringLiteral("AcDownUp"))->isVisible());

        ASSERT_TRUE(listAndWait(w, remote.path()));
        FilePane* pane = w.remotePane();
        Listings listed(w);
        emit pane->activated(pane->findName(QStringLiteral("Папка с име")));
        ASSERT_TRUE(listed.wait(1));
        EXPECT_EQ(pane->folderText(), remote.path() + QStringLiteral("/Папка с име"));
        EXPECT_EQ(selectedNames(pane), QStringList{QStringLiteral("..")});
        emit pane->activated(0);
        ASSERT_TRUE(listed.wait(2));
        EXPECT_EQ(pane->folderText(), remote.path());
        EXPECT_EQ(selectedNames(pane), QStringList{QStringLiteral("Папка с име")});
        checked = true;
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(checked);
    ASSERT_FALSE(m_dialogs.asked().isEmpty());
    EXPECT_TRUE(
        m_dialogs.asked()[0].text.startsWith(QStringLiteral("The authenticity of server can not be verified.")));
    EXPECT_TRUE(QFile::exists(keyFile(m_sshd.port())));
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(login.findChild<QPushButton*>(QStringLiteral("BLogin"))->isEnabled());
    EXPECT_EQ(commands.FrmSFTP(), nullptr);
}

// Cancel at the key question writes no key file and shows the library's text; the dialog stays usable.
// A saved login logs in on a double click.
TEST_F(SftpIntegrationTest, CancelWritesNothingAndASavedLoginLogsInOnDoubleClick) {
    FileCommands commands(data());
    TFrmSFTPLogin login(data(), commands);
    login.show();
    m_dialogs.answer(Dialogs::Cancel);
    login.findChild<QLineEdit*>(QStringLiteral("EdPort"))->setText(QString::number(m_sshd.port()));
    login.findChild<QLineEdit*>(QStringLiteral("EdUser"))->setText(SshdServer::userName());
    QSignalSpy ended(&commands, &FileCommands::sessionEnded);
    login.findChild<QPushButton*>(QStringLiteral("BLogin"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 20000));
    EXPECT_FALSE(ended.first().first().toBool());
    EXPECT_TRUE(m_dialogs.dialogsShown().isEmpty()) << "no window after Cancel";
    ASSERT_EQ(m_dialogs.asked().size(), 2);
    EXPECT_EQ(m_dialogs.asked()[1].kind, Dialogs::Kind::Error);
    EXPECT_EQ(m_dialogs.asked()[1].text, QStringLiteral("Host key not verified"));
    EXPECT_FALSE(QFile::exists(keyFile(m_sshd.port())));
    EXPECT_EQ(commands.FrmSFTP(), nullptr);
    EXPECT_FALSE(commands.busy());

    ASSERT_TRUE(SftpLoginStore(data()).save(
        {QStringLiteral("127.0.0.1"), m_sshd.port(), SshdServer::userName(), SshdServer::password(), QString()}));
    login.FillList();
    QListWidget* list = login.findChild<QListWidget*>(QStringLiteral("ListBoxServers"));
    ASSERT_EQ(list->count(), 1);
    m_dialogs.clear();
    m_dialogs.answer(Dialogs::Ok);
    QString folder;
    EXPECT_TRUE(showSession(
        commands, [&](TFrmSFTP& w) { folder = w.remotePane()->folderText(); },
        [&] { emit list->itemDoubleClicked(list->item(0)); }));
    EXPECT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFile::exists(keyFile(m_sshd.port())));
}

// The server goes away while a listing runs: the library's text is shown and the window stays usable
// (the local pane lists, a later remote listing fails again with a message instead of hanging).
TEST_F(SftpIntegrationTest, ALostConnectionDuringAListingLeavesTheWindowUsable) {
    RemoteFolder remote(SshdServer::userName());
    ASSERT_FALSE(remote.path().isEmpty());
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(remote.file(QStringLiteral("file-%1.dat").arg(i), 0));
    }
    ASSERT_TRUE(remote.handOver());
    FileCommands commands(data());
    m_dialogs.answer(Dialogs::Ok);
    bool checked = false;
    const bool shown = showSession(
        commands,
        [&](TFrmSFTP& w) {
            m_dialogs.clear();
            Listings listed(w);
            w.OpenDir(remote.path());
            m_sshd.stop();
            ASSERT_TRUE(listed.wait(1));
            EXPECT_FALSE(listed.results[0].ok());
            ASSERT_EQ(m_dialogs.asked().size(), 1);
            EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Error);
            EXPECT_FALSE(m_dialogs.asked()[0].text.isEmpty());
            EXPECT_NE(m_dialogs.asked()[0].text, QStringLiteral("Cancelled"));

            QSignalSpy local(&w, &TFrmSFTP::localListed);
            w.OpenLocalDir(QStringLiteral("/"));
            ASSERT_TRUE(local.wait(10000));
            QTest::mouseClick(w.remotePane()->view()->viewport(), Qt::LeftButton);
            w.action(QStringLiteral("AcRefresh"))->trigger();
            ASSERT_TRUE(listed.wait(2));
            EXPECT_FALSE(listed.results[1].ok());
            EXPECT_EQ(m_dialogs.asked().size(), 2);
            checked = true;
        },
        [&] {
            commands.OpenSFTPSession(nullptr, QStringLiteral("127.0.0.1"), m_sshd.port(), SshdServer::userName(),
                                     SshdServer::password(), 0);
        });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(checked);
}

// After a stopped transfer the SFTP subsystem starts again on the same connection and both panes list
// again; Disconnect clears the remote pane.
TEST_F(SftpIntegrationTest, ReconnectAfterStopRestartsSftpOnTheSameConnection) {
    RemoteFolder remote(SshdServer::userName());
    makeFixture(remote);
    FileCommands commands(data());
    m_dialogs.answer(Dialogs::Ok);
    bool checked = false;
    showSession(
        commands,
        [&](TFrmSFTP& w) {
            ASSERT_TRUE(listAndWait(w, remote.path()));
            Listings listed(w);
            w.session()->closeSftp();  // what Stop does to a running transfer
            w.ReconnectAfterStopButton();
            ASSERT_TRUE(listed.wait(1));
            EXPECT_TRUE(listed.results[0].ok()) << listed.results[0].error().toStdString();
            EXPECT_EQ(w.remotePane()->folderText(), remote.path());
            EXPECT_EQ(w.remotePane()->model()->rowCount(), 7);

            w.DisconnectSFTP();
            EXPECT_EQ(w.remotePane()->folderText(), QStringLiteral("."));
            EXPECT_EQ(w.remotePane()->model()->rowCount(), 0);
            checked = true;
        },
        [&] {
            commands.OpenSFTPSession(nullptr, QStringLiteral("127.0.0.1"), m_sshd.port(), SshdServer::userName(),
                                     SshdServer::password(), 0);
        });
    EXPECT_TRUE(checked);
}

// A server that logs in only through its own questions (keyboard-interactive through PAM): the question
// reaches the user in the log-in questions dialog, masked, and the answer goes back to the session. A wrong
// answer is refused with the library's words and the methods tried, Cancel ends the log-in saying so, the
// right answer logs in and lists.
TEST_F(SftpIntegrationTest, TheServersOwnQuestionsAreAnsweredInTheLoginQuestionsDialog) {
    SshdServer::Logins logins;
    logins.password = false;
    logins.keyboardInteractive = true;
    m_sshd.setLogins(logins);
    const QString started = m_sshd.start();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    FileCommands commands(data());
    QWidget caller;
    const struct {
        std::optional<QString> answer;  // nullopt: Cancel
        bool shown;
        QStringList expected;  // in the error box
    } cases[] = {
        {QStringLiteral("not the password"),
         false,
         {QStringLiteral("Access denied"), QStringLiteral("Methods tried: keyboard-interactive.")}},
        {std::nullopt, false, {QStringLiteral("Log-in cancelled: the server's questions were not answered.")}},
        {SshdServer::password(), true, {}},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("<cancel>")).toStdString());
        m_dialogs.clear();
        if (first) {
            m_dialogs.answer(Dialogs::Ok);  // the new server's key
            first = false;
        }
        QStringList questions;
        bool masked = false;
        m_dialogs.onDialog(QStringLiteral("TFrmLoginQuestions"), [&](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>(QStringLiteral("EdAnswer0"));
            ASSERT_TRUE(edit);
            EXPECT_FALSE(d.findChild<QLineEdit*>(QStringLiteral("EdAnswer1")));
            masked = edit->echoMode() == QLineEdit::Password;
            auto* form = d.findChild<QFormLayout*>();
            ASSERT_TRUE(form);
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(edit))) {
                questions << label->text();
            }
            if (c.answer) {
                edit->setText(*c.answer);
                d.accept();
            } else {
                d.reject();
            }
        });
        bool listed = false;
        const bool shown = showSession(
            commands, [&](TFrmSFTP& w) { listed = !w.remotePane()->folderText().isEmpty(); },
            [&] {
                commands.OpenSFTPSession(&caller, QStringLiteral("127.0.0.1"), m_sshd.port(), SshdServer::userName(),
                                         QString(), 0);
            });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(listed, c.shown);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.first().contains(QStringLiteral("assword"))) << questions.first().toStdString();
        EXPECT_TRUE(masked);
        const QStringList boxes = m_dialogs.texts();
        if (c.shown) {
            EXPECT_TRUE(boxes.filter(QStringLiteral("Methods tried")).isEmpty()) << boxes.join('\n').toStdString();
        }
        for (const QString& part : c.expected) {
            EXPECT_EQ(boxes.filter(part).size(), 1)
                << boxes.join('\n').toStdString() << " lacks " << part.toStdString();
        }
    }
}

// Tunnel menu → SSH Host Tools → SFTP: the tunnel's host, port and credentials, the Log tab, the main
// window hidden while the session shows; the saved logins are not touched.
TEST_F(SftpIntegrationTest, TheTunnelMenuOpensSftpOnTheTunnelsHost) {
    TempFolder home;
    TarnwickStart start(home.path());
    ASSERT_TRUE(start.start({QStringLiteral("StartNoLogin")}));
    TFormTarnwick* main = start.mainWindow();
    TunnelRecord t =
        loopbackTunnel(QStringLiteral("files"), m_sshd.port(), SshdServer::userName(), SshdServer::password(), 9);
    ASSERT_TRUE(TunnelStore(start.data()).InsUpdtarnwick(t, &t.ID));
    ASSERT_TRUE(main->reloadTunnels());
    main->grid()->setCurrentIndex(main->tunnelModel()->index(main->tunnelModel()->rowOfId(t.ID), 0));
    FileCommands* commands = main->findChild<FileCommands*>(QStringLiteral("FileCommands"));
    ASSERT_TRUE(commands);
    QAction* item = main->action(QStringLiteral("SFTPSSHHost1"));
    ASSERT_TRUE(item->isEnabled());
    main->setRecordListFlag(true);
    m_dialogs.answer(Dialogs::Ok);
    bool mainHidden = false;
    QString title;
    EXPECT_TRUE(showSession(
        *commands,
        [&](TFrmSFTP& w) {
            mainHidden = !main->isVisible();
            title = w.windowTitle();
        },
        [&] { item->trigger(); }));
    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->recordListFlag());
    EXPECT_EQ(title, QStringLiteral("SFTP to 127.0.0.1 on Port %1").arg(m_sshd.port()));
    QList<SftpLogin> saved;
    ASSERT_TRUE(SftpLoginStore(start.data()).list(saved));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(QFile::exists(start.data().MYAPPPATH() + QStringLiteral("127.0.0.1.key_%1").arg(m_sshd.port())));
}

// The tunnel menu's SFTP logs in with the tunnel's own key file while the tunnel still points at the
// server the key was set for (and the file is there), and with the key kept for host, port and user
// otherwise. The server takes only the tunnel's key: a key kept for the log-in that the server does not know
// never wins over it. Either key spares the password prompt; with neither, the blank password is asked for.
TEST_F(SftpIntegrationTest, TheTunnelMenusSftpLogsInWithTheTunnelsOwnKeyFile) {
    // No agent of the machine's takes part.
    const QByteArray agent = qgetenv("SSH_AUTH_SOCK");
    qunsetenv("SSH_AUTH_SOCK");
    const auto restoreAgent = qScopeGuard([agent] {
        if (!agent.isEmpty()) {
            qputenv("SSH_AUTH_SOCK", agent);
        }
    });
    TempFolder home;
    const QString tunnelKey = home.file(QStringLiteral("id_tunnel"));
    const QString strangerKey = home.file(QStringLiteral("id_stranger"));
    for (const QString& key : {tunnelKey, strangerKey}) {
        ASSERT_NO_FATAL_FAILURE(makeKey(key, {QStringLiteral("-t"), QStringLiteral("ed25519")}));
    }
    ASSERT_NO_FATAL_FAILURE(startKeyOnly(tunnelKey));

    TarnwickStart start(home.path());
    ASSERT_TRUE(start.start({QStringLiteral("StartNoLogin")}));
    TFormTarnwick* main = start.mainWindow();
    FileCommands* commands = main->findChild<FileCommands*>(QStringLiteral("FileCommands"));
    ASSERT_TRUE(commands);
    KeyPathStore keys(start.data().MYAPPPATH());
    const QString goneKey = home.file(QStringLiteral("id_gone"));
    const struct {
        const char* name;
        int keyPortShift;  // the tunnel's SSH port when its key was set, from the server's port
        QString ownKey;    // the tunnel's key file
        QString savedKey;  // kept for host + port + user
        QString password;  // stored with the tunnel (the server takes none)
        bool shown;
        bool asked;  // the password prompt comes (and is cancelled)
    } cases[] = {
        {"own key", 0, tunnelKey, strangerKey, QString(), true, false},
        {"moved since", 1, tunnelKey, tunnelKey, QStringLiteral("stored"), true, false},
        {"moved since, no password stored", 1, tunnelKey, tunnelKey, QString(), true, false},
        {"own key file gone", 0, goneKey, tunnelKey, QString(), true, false},
        {"moved, nothing kept", 1, tunnelKey, QString(), QStringLiteral("stored"), false, false},
        {"moved, nothing kept, no password stored", 1, tunnelKey, QString(), QString(), false, true},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.clear();
        if (first) {
            m_dialogs.answer(Dialogs::Ok);  // the new server's key
            first = false;
        }
        TunnelRecord t = loopbackTunnel(QString::fromLatin1(c.name), m_sshd.port() + c.keyPortShift,
                                        SshdServer::userName(), c.password, 9);
        ASSERT_TRUE(keys.setTunnelKey(t, c.ownKey));
        t.SSHPort = m_sshd.port();
        ASSERT_TRUE(TunnelStore(start.data()).InsUpdtarnwick(t, &t.ID));
        ASSERT_TRUE(keys.setSftpKey(QStringLiteral("127.0.0.1"), m_sshd.port(), SshdServer::userName(), c.savedKey));
        ASSERT_TRUE(main->reloadTunnels());
        main->grid()->setCurrentIndex(main->tunnelModel()->index(main->tunnelModel()->rowOfId(t.ID), 0));
        const qsizetype before = m_dialogs.dialogsShown().size();
        if (c.asked) {
            // The prompt is cancelled: nothing opens.
            main->action(QStringLiteral("SFTPSSHHost1"))->trigger();
            EXPECT_FALSE(commands->busy());
            EXPECT_FALSE(m_dialogs.dialogsShown().mid(before).contains(QStringLiteral("TFrmSFTP")));
        } else {
            bool listed = false;
            EXPECT_EQ(showSession(
                          *commands, [&](TFrmSFTP& w) { listed = !w.remotePane()->folderText().isEmpty(); },
                          [&] { main->action(QStringLiteral("SFTPSSHHost1"))->trigger(); }),
                      c.shown);
            EXPECT_EQ(listed, c.shown);
            const QStringList boxes = m_dialogs.texts();
            EXPECT_EQ(boxes.filter(QStringLiteral("Methods tried: none.")).size(), c.shown ? 0 : 1)
                << boxes.join('\n').toStdString();
        }
        // A password is asked for only when neither the stored one nor a key file is there.
        EXPECT_EQ(m_dialogs.dialogsShown().mid(before).contains(QStringLiteral("TFrmUserPass")), c.asked);
    }
}

}  // namespace

// A server that takes keys only: the key file picked in the log-in dialog logs in, its passphrase asked
// once in the dialog of its own (masked); Save keeps the path for the log-in and choosing it brings it back.
TEST_F(SftpIntegrationTest, KeyFileFromTheLoginDialogLogsInWhereNoPasswordIsTaken) {
    const QString key = data().MYAPPPATH() + QStringLiteral("id_sftp");
    ASSERT_NO_FATAL_FAILURE(makeKey(key, {QStringLiteral("-t"), QStringLiteral("rsa"), QStringLiteral("-b"),
                                          QStringLiteral("2048")},
                                    QStringLiteral("kingfisher")));
    ASSERT_NO_FATAL_FAILURE(startKeyOnly(key));

    FileCommands commands(data());
    TFrmSFTPLogin login(data(), commands);
    login.show();
    login.findChild<QLineEdit*>(QStringLiteral("EdHost"))->setText(QStringLiteral("127.0.0.1"));
    login.findChild<QLineEdit*>(QStringLiteral("EdPort"))->setText(QString::number(m_sshd.port()));
    login.findChild<QLineEdit*>(QStringLiteral("EdUser"))->setText(SshdServer::userName());
    m_dialogs.answerFile(key);
    login.findChild<QPushButton*>(QStringLiteral("BKeyFile"))->click();
    ASSERT_EQ(login.findChild<QLineEdit*>(QStringLiteral("EdKeyFile"))->text(), key);
    login.findChild<QPushButton*>(QStringLiteral("BSave"))->click();

    m_dialogs.answer(Dialogs::Ok);  // the new server's key
    int asked = 0;
    m_dialogs.onDialog(QStringLiteral("TFrmLoginQuestions"), [&asked](QDialog& d) {
        ++asked;
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("EdAnswer0"));
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText(QStringLiteral("kingfisher"));
        d.accept();
    });
    bool listed = false;
    const bool shown = showSession(
        commands, [&](TFrmSFTP& w) { listed = !w.remotePane()->folderText().isEmpty(); },
        [&] { login.findChild<QPushButton*>(QStringLiteral("BLogin"))->click(); });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(listed);
    EXPECT_EQ(asked, 1);

    // The saved log-in brings its key file back.
    login.findChild<QLineEdit*>(QStringLiteral("EdKeyFile"))->clear();
    auto* list = login.findChild<QListWidget*>(QStringLiteral("ListBoxServers"));
    ASSERT_TRUE(list && list->count() == 1);
    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(login.findChild<QLineEdit*>(QStringLiteral("EdKeyFile"))->text(), key);
}
