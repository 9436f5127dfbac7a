// File operations against a real OpenSSH sshd: Download/Upload of trees both ways, the overwrite
// question, Stop in the middle of a large download, names from the server that must not become local
// paths, links in uploaded folders, remote delete, rename and new folder, and the remote viewer.
#include <QDirIterator>
#include <QLabel>
#include <QRandomGenerator>

#include <map>

#include "FileOperations.h"
#include "RemoteFilesTest.h"
#include "ProgressPanel.h"
#include "RemoteFolder.h"
#include "SftpSession.h"
#include "SshdServer.h"
#include "TempFolder.h"
#include "TfmFileView.h"
#include "TfmNewName.h"

namespace {

// Relative path -> content ("<dir>" for folders, "<link>" for links) of everything under root.
std::map<QString, QByteArray> snapshot(const QString& root) {
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = info.filePath().mid(root.size());
        if (info.isSymLink()) {
            out[rel] = "<link>";
        } else if (info.isDir()) {
            out[rel] = "<dir>";
        } else {
            QFile f(info.filePath());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
            out[rel] = f.readAll();
        }
    }
    return out;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray randomBytes(qint64 size) {
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(1234);
    for (qint64 i = 0; i < size; ++i) {
        b[i] = char(gen.generate() & 0xff);
    }
    return b;
}

class TransferTest : public RemoteFilesTest {
protected:
    void SetUp() override {
        RemoteFilesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_localRoot = m_temp.path() + QStringLiteral("local");
        ASSERT_TRUE(QDir().mkpath(m_localRoot));
    }

    // A session window listing the local root and the remote folder.
    std::unique_ptr<TFrmSFTP> open() {
        auto w = std::make_unique<TFrmSFTP>(data(), false, 0);
        w->FormShow();
        w->show();
        SftpTarget t;
        t.host = QStringLiteral("127.0.0.1");
        t.port = m_sshd.port();
        t.user = SshdServer::userName();
        t.password = SshdServer::password();
        t.keyFolder = data().MYAPPPATH();
        bool ok = false;
        bool ended = false;
        const auto c = QObject::connect(w.get(), &TFrmSFTP::sessionReady, w.get(), [&](const Result& r) {
            ok = r.ok();
            ended = true;
        });
        w->startSession(t);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
        QObject::disconnect(c);
        EXPECT_TRUE(ok);
        listLocal(*w, m_localRoot);
        listRemote(*w, m_remote->path());
        m_dialogs.clear();  // the new host's key question
        return w;
    }
    static void listLocal(TFrmSFTP& w, const QString& folder) {
        QSignalSpy listed(&w, &TFrmSFTP::localListed);
        w.OpenLocalDir(folder);
        ASSERT_TRUE(listed.wait(10000));
    }
    static void listRemote(TFrmSFTP& w, const QString& folder) {
        QSignalSpy listed(&w, &TFrmSFTP::remoteListed);
        w.OpenDir(folder);
        ASSERT_TRUE(listed.wait(10000));
    }
    // Focuses a pane and selects rows by name.
    static void choose(TFrmSFTP&, FilePane* pane, const QStringList& names) {
        QTest::mouseClick(pane->view()->viewport(), Qt::LeftButton, {}, QPoint(5, 25));
        select(pane, names);
        ASSERT_EQ(selectedNames(pane).size(), names.size());
    }
    // Triggers an action and waits until its run ended and the pane it lists has been listed.
    static bool run(TFrmSFTP& w, const char* action) {
        QSignalSpy ended(&w.operations(), &FileOperations::runEnded);
        QSignalSpy local(&w, &TFrmSFTP::localListed);
        QSignalSpy remote(&w, &TFrmSFTP::remoteListed);
        w.action(QLatin1String(action))->trigger();
        const bool done = ended.count() > 0 || ended.wait(120000);
        // The pane listed after the run (none after a Cancel).
        (void)QTest::qWaitFor([&] { return local.count() + remote.count() > 0; }, 3000);
        return done;
    }
    int overwriteQuestions() const {
        int n = 0;
        for (const auto& a : m_dialogs.asked()) {
            n += a.text.contains(QStringLiteral(" already exists.\n\rDo you want to replace it?")) ? 1 : 0;
        }
        return n;
    }

    // The program's viewer and log for this test (gone with it).
    TfmFileView m_viewer;
    TempFolder m_temp;
    QString m_localRoot;
};

// Up and back down again: nested folders, an empty folder, 0-byte and large files, Cyrillic names with
// blanks, byte for byte; a single large file on its own both ways too.
TEST_F(TransferTest, TreeRoundTripsByteIdenticalBothWays) {
    const QString tree = m_localRoot + QStringLiteral("/дърво с име");
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/Папка с име/вложена/по-дълбоко")));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/празна папка")));
    writeBytes(tree + QStringLiteral("/zero.dat"), {});
    writeBytes(tree + QStringLiteral("/Папка с име/вложена/празен файл.txt"), {});
    writeBytes(tree + QStringLiteral("/Папка с име/голям файл.bin"), randomBytes(5 * 1024 * 1024 + 12345));
    writeBytes(tree + QStringLiteral("/Папка с име/вложена/по-дълбоко/a b.txt"), "blank name");
    writeBytes(m_localRoot + QStringLiteral("/single.bin"), randomBytes(4 * 1024 * 1024 + 1));
    m_remote->handOver();
    auto w = open();

    choose(*w, w->localPane(), {QStringLiteral("дърво с име"), QStringLiteral("single.bin")});
    m_dialogs.answer(Dialogs::Yes);
    ASSERT_TRUE(run(*w, "AcDownUp"));
    EXPECT_EQ(m_dialogs.asked().first().text,
              QStringLiteral("Upload 2 files to remote directory: \n\r") + w->GetRootDir());
    EXPECT_EQ(snapshot(m_remote->path() + QStringLiteral("/дърво с име")), snapshot(tree));
    EXPECT_EQ(readBytes(m_remote->path() + QStringLiteral("/single.bin")),
              readBytes(m_localRoot + QStringLiteral("/single.bin")));
    EXPECT_TRUE(w->remotePane()->LocateFile(QStringLiteral("single.bin")));

    const QString back = m_localRoot + QStringLiteral("/back");
    ASSERT_TRUE(QDir().mkpath(back));
    listLocal(*w, back);
    choose(*w, w->remotePane(), {QStringLiteral("дърво с име"), QStringLiteral("single.bin")});
    m_dialogs.clear();
    m_dialogs.answer(Dialogs::Yes);
    ASSERT_TRUE(run(*w, "AcDownUp"));
    EXPECT_EQ(m_dialogs.asked().first().text,
              QStringLiteral("Download 2 files to local directory: \n\r") + back + QLatin1Char('/'));
    EXPECT_EQ(snapshot(back + QStringLiteral("/дърво с име")), snapshot(tree));
    EXPECT_EQ(readBytes(back + QStringLiteral("/single.bin")), readBytes(m_localRoot + QStringLiteral("/single.bin")));
    EXPECT_EQ(m_dialogs.asked().size(), 1) << m_dialogs.texts().join(QLatin1Char('|')).toStdString();
}

// No leaves a file alone, Yes to all answers the rest of that run, Cancel ends a run; the next run asks
// again.
TEST_F(TransferTest, OverwriteAnswersAndYesToAllEndsWithItsRun) {
    const QStringList names = {QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3")};
    for (const QString& n : names) {
        ASSERT_TRUE(m_remote->file(n, 7));
        writeBytes(m_localRoot + QLatin1Char('/') + n, "local");
    }
    m_remote->handOver();
    auto w = open();
    choose(*w, w->remotePane(), names);
    m_dialogs.answer(Dialogs::Yes);
    m_dialogs.answer(Dialogs::No);
    m_dialogs.answer(Dialogs::YesToAll);
    ASSERT_TRUE(run(*w, "AcDownUp"));
    ASSERT_EQ(overwriteQuestions(), 2);
    const auto& asked = m_dialogs.asked();
    EXPECT_EQ(asked[1].text, m_localRoot + QStringLiteral("/f1 already exists.\n\rDo you want to replace it?"));
    EXPECT_EQ(asked[1].buttons, Dialogs::Buttons(Dialogs::Yes) | Dialogs::No | Dialogs::Cancel | Dialogs::YesToAll);
    EXPECT_EQ(asked[1].defaultButton, Dialogs::No);
    EXPECT_EQ(readBytes(m_localRoot + QStringLiteral("/f1")), "local");
    EXPECT_EQ(readBytes(m_localRoot + QStringLiteral("/f2")), "xxxxxxx");
    EXPECT_EQ(readBytes(m_localRoot + QStringLiteral("/f3")), "xxxxxxx");

    for (const QString& n : names) {
        writeBytes(m_localRoot + QLatin1Char('/') + n, "local");
    }
    m_dialogs.clear();
    choose(*w, w->remotePane(), names);
    m_dialogs.answer(Dialogs::Yes);
    m_dialogs.answer(Dialogs::Yes);
    m_dialogs.answer(Dialogs::Cancel);
    ASSERT_TRUE(run(*w, "AcDownUp"));
    EXPECT_EQ(overwriteQuestions(), 2);
    EXPECT_EQ(readBytes(m_localRoot + QStringLiteral("/f1")), "xxxxxxx");
    EXPECT_EQ(readBytes(m_localRoot + QStringLiteral("/f2")), "local");
    EXPECT_EQ(readBytes(m_localRoot + QStringLiteral("/f3")), "local");

    // Uploads ask about a remote file of the same name the same way.
    m_dialogs.clear();
    choose(*w, w->localPane(), {QStringLiteral("f2")});
    m_dialogs.answer(Dialogs::Yes);
    m_dialogs.answer(Dialogs::Yes);
    ASSERT_TRUE(run(*w, "AcDownUp"));
    EXPECT_EQ(overwriteQuestions(), 1);
    EXPECT_EQ(m_dialogs.asked()[1].text, QStringLiteral("f2 already exists.\n\rDo you want to replace it?"));
    EXPECT_EQ(readBytes(m_remote->path() + QStringLiteral("/f2")), "local");
}

// Stop in the middle of a large download: nothing under the target name, no temporary file left, both
// panes listed again, and the session carries the next download.
TEST_F(TransferTest, StopDuringALargeDownloadLeavesNoFileAndTheSessionGoesOn) {
    {
        QFile big(m_remote->path() + QStringLiteral("/big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(3) * 1024 * 1024 * 1024));
    }
    ASSERT_TRUE(m_remote->file(QStringLiteral("small.txt"), 3));
    m_remote->handOver();
    auto w = open();
    choose(*w, w->remotePane(), {QStringLiteral("big.bin")});
    ProgressPanel* panel = w->progressPanel();
    bool clicked = false;
    QObject::connect(w->session(), &SftpSession::step, panel, [&](quint64, const TransferStep& s) {
        if (!clicked && s.done > 0) {
            clicked = true;
            QMetaObject::invokeMethod(panel->BStop(), &QPushButton::click, Qt::QueuedConnection);
        }
    });
    QSignalSpy local(w.get(), &TFrmSFTP::localListed);
    QSignalSpy remote(w.get(), &TFrmSFTP::remoteListed);
    m_dialogs.answer(Dialogs::Yes);
    ASSERT_TRUE(run(*w, "AcDownUp"));
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(w->operations().transferStopped());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_GT(panel->bytesTotal(), qint64(INT_MAX));
    EXPECT_TRUE(local.count() > 0 || local.wait(10000));
    EXPECT_TRUE(remote.count() > 0 || remote.wait(10000));
    EXPECT_EQ(QDir(m_localRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(m_dialogs.asked().size(), 1) << m_dialogs.texts().join(QLatin1Char('|')).toStdString();

    choose(*w, w->remotePane(), {QStringLiteral("small.txt")});
    m_dialogs.answer(Dialogs::Yes);
    ASSERT_TRUE(run(*w, "AcDownUp"));
    EXPECT_EQ(readBytes(m_localRoot + QStringLiteral("/small.txt")), "xxx");
}

// Names the server sends that cannot be local names ("..", ".", with "/") are skipped and logged; the
// download writes only inside its target folder.
TEST_F(TransferTest, UnsafeRemoteNamesWriteNothingOutsideTheTarget) {
    ASSERT_TRUE(m_remote->mkdir(QStringLiteral("evil/inner")));
    ASSERT_TRUE(m_remote->file(QStringLiteral("evil/ok.txt"), 2));
    ASSERT_TRUE(m_remote->file(QStringLiteral("escape.txt"), 6));
    m_remote->handOver();
    const QString chosen = m_localRoot + QStringLiteral("/chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    auto w = open();
    listLocal(*w, chosen);
    // The server's own entries of evil/ plus replies no file system holds.
    w->session()->setListingFilter([](const QByteArray& path, QList<SftpTransferEntry>& entries) {
        if (path.endsWith("/evil")) {
            entries.append({"../escape.txt", false, false});
            entries.append({"..", true, false});
            entries.append({"inner/../../escape.txt", false, false});
            entries.append({QByteArray("esc\0ape", 7), false, false});
        }
    });
    TfmFileView::fmFileView()->clear();
    choose(*w, w->remotePane(), {QStringLiteral("evil")});
    m_dialogs.answer(Dialogs::Yes);
    ASSERT_TRUE(run(*w, "AcDownUp"));
    const std::map<QString, QByteArray> expected = {
        {QStringLiteral("/chosen"), "<dir>"},
        {QStringLiteral("/chosen/evil"), "<dir>"},
        {QStringLiteral("/chosen/evil/inner"), "<dir>"},
        {QStringLiteral("/chosen/evil/ok.txt"), "xx"}};
    EXPECT_EQ(snapshot(m_localRoot), expected);
    const QString log = TfmFileView::fmFileView()->text();
    EXPECT_TRUE(log.contains(QStringLiteral("/evil/../escape.txt"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("/evil/inner/../../escape.txt"))) << log.toStdString();
}

// A link inside an uploaded folder is not followed: a link to "/" does not send the root file system.
TEST_F(TransferTest, UploadOfAFolderHoldingALinkToRootDoesNotCopyRoot) {
    const QString folder = m_localRoot + QStringLiteral("/withlink");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeBytes(folder + QStringLiteral("/f.txt"), "file");
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), folder + QStringLiteral("/root")));
    m_remote->handOver();
    auto w = open();
    TfmFileView::fmFileView()->clear();
    choose(*w, w->localPane(), {QStringLiteral("withlink")});
    m_dialogs.answer(Dialogs::Yes);
    ASSERT_TRUE(run(*w, "AcDownUp"));
    const std::map<QString, QByteArray> expected = {{QStringLiteral("/f.txt"), "file"}};
    EXPECT_EQ(snapshot(m_remote->path() + QStringLiteral("/withlink")), expected);
    EXPECT_TRUE(TfmFileView::fmFileView()->text().contains(QStringLiteral("Skipped: symbolic link ") + folder +
                                                           QStringLiteral("/root")));
}

// Delete of a remote tree (contents first), rename refused for the same name in other letters, then a
// rename, a new folder and the viewer's "?" for bytes above 127.
TEST_F(TransferTest, RemoteDeleteRenameNewFolderAndViewer) {
    ASSERT_TRUE(m_remote->mkdir(QStringLiteral("gone/a/b")));
    ASSERT_TRUE(m_remote->mkdir(QStringLiteral("gone/empty")));
    ASSERT_TRUE(m_remote->file(QStringLiteral("gone/a/b/c.txt"), 3));
    ASSERT_TRUE(m_remote->file(QStringLiteral("gone/x.txt"), 0));
    ASSERT_TRUE(m_remote->symlink(QStringLiteral("gone/a/up"), QStringLiteral("../..")));
    ASSERT_TRUE(m_remote->file(QStringLiteral("Data.txt"), 4));
    QFile text(m_remote->path() + QStringLiteral("/text.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("a\xc3\xa9z~\x80!");
    text.close();
    m_remote->handOver();
    auto w = open();

    choose(*w, w->remotePane(), {QStringLiteral("gone")});
    m_dialogs.answer(Dialogs::Yes);
    ASSERT_TRUE(run(*w, "AcDelete"));
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("Do you really want to delete the gone?")});
    EXPECT_FALSE(QFileInfo::exists(m_remote->path() + QStringLiteral("/gone")));
    EXPECT_TRUE(QFileInfo::exists(m_remote->path() + QStringLiteral("/Data.txt")));
    EXPECT_FALSE(w->remotePane()->LocateFile(QStringLiteral("gone")));

    const auto renameTo = [&](const QString& name) {
        m_dialogs.onDialog(QStringLiteral("fmNewName"), [name](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edNewName"))->setText(name);
            d.accept();
        });
    };
    m_dialogs.clear();
    choose(*w, w->remotePane(), {QStringLiteral("Data.txt")});
    renameTo(QStringLiteral("DATA.txt"));
    w->action(QStringLiteral("AcRename"))->trigger();
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("File or Directory with this name already exist!")});
    EXPECT_TRUE(QFileInfo::exists(m_remote->path() + QStringLiteral("/Data.txt")));

    QSignalSpy listed(w.get(), &TFrmSFTP::remoteListed);
    renameTo(QStringLiteral("  Преименуван.txt "));
    w->action(QStringLiteral("AcRename"))->trigger();
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_TRUE(QFileInfo::exists(m_remote->path() + QStringLiteral("/Преименуван.txt")));
    EXPECT_EQ(selectedNames(w->remotePane()), QStringList{QStringLiteral("Преименуван.txt")});

    renameTo(QStringLiteral("нова папка"));
    w->action(QStringLiteral("AcMakeDir"))->trigger();
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_TRUE(QFileInfo(m_remote->path() + QStringLiteral("/нова папка")).isDir());

    bool viewed = false;
    m_dialogs.onDialog(QString(), [&](QDialog& d) {
        auto* view = qobject_cast<TfmFileView*>(&d);
        ASSERT_NE(view, nullptr);
        viewed = true;
        EXPECT_EQ(view->windowTitle(), QStringLiteral("text.txt"));
        EXPECT_EQ(view->text(), QStringLiteral("a??z~?!"));
    });
    choose(*w, w->remotePane(), {QStringLiteral("text.txt")});
    w->action(QStringLiteral("AcViewFile"))->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewed; }, 10000));
}

}  // namespace
