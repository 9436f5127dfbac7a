// Local file operations of the file manager window in explorer mode: Copy / Cut / Paste on the paste
// thread, Delete with its silent failures, and the viewer.
#include <sys/stat.h>

#include <QRegularExpression>

#include "FileOperations.h"
#include "FilesGuiFixture.h"
#include "TempFolder.h"
#include "TfmFileView.h"

namespace {

class FileOperationsTest : public LocalExplorerTest {
protected:
    void SetUp() override {
        root = m_folder.path() + QStringLiteral("ops");
        QDir().mkpath(root + QStringLiteral("/sub/deeper"));
        QDir().mkpath(root + QStringLiteral("/Папка"));
        writeFile(root + QStringLiteral("/a.txt"), 10);
        writeFile(root + QStringLiteral("/sub/inner.txt"), 3);
        writeFile(root + QStringLiteral("/sub/deeper/big.bin"), 3 * 1024 * 1024 + 7);
    }
    // Triggers an action whose run ends with runEnded, and waits for the pane listed afterwards.
    static void runAndWait(TFrmSFTP& w, const char* action) {
        QSignalSpy ended(&w.operations(), &FileOperations::runEnded);
        QSignalSpy listed(&w, &TFrmSFTP::localListed);
        w.action(QLatin1String(action))->trigger();
        ASSERT_TRUE(ended.count() > 0 || ended.wait(30000)) << action;
        ASSERT_TRUE(listed.count() > 0 || listed.wait(10000));
    }
    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The program's viewer and log for this test (gone with it).
    TfmFileView m_viewer;
};

// A file pasted into the folder it came from becomes name + "_COPY_" + stamp beside it (the suffix after
// the extension), selected; the clipboard is empty afterwards, so a second Paste does nothing.
TEST_F(FileOperationsTest, PasteIntoTheSameFolderMakesACopyNameAndEmptiesTheClipboard) {
    auto w = explorer();
    select(w->localPane(), {QStringLiteral("a.txt"), QStringLiteral("sub")});
    w->action(QStringLiteral("AcCopy"))->trigger();
    ASSERT_EQ(w->operations().FilesForCopy().size(), 2);
    EXPECT_FALSE(w->operations().IsCut());
    runAndWait(*w, "AcPaste");
    const QRegularExpression copyName(QStringLiteral("^(a\\.txt|sub)_COPY_-?\\d+$"));
    QStringList copies;
    for (const QString& name : entries(root)) {
        if (copyName.match(name).hasMatch()) {
            copies << name;
        }
    }
    ASSERT_EQ(copies.size(), 2) << entries(root).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(QFileInfo(root + QLatin1Char('/') + copies[0]).size(), 10);
    EXPECT_EQ(QFileInfo(root + QLatin1Char('/') + copies[1] + QStringLiteral("/deeper/big.bin")).size(),
              3 * 1024 * 1024 + 7);
    // The last entry in list order (folders first) is the file.
    EXPECT_EQ(selectedNames(w->localPane()), QStringList{copies[0]});
    EXPECT_TRUE(w->operations().FilesForCopy().isEmpty());
    EXPECT_TRUE(m_dialogs.asked().isEmpty()) << m_dialogs.texts().join(QLatin1Char('|')).toStdString();
    w->PopupState();
    EXPECT_FALSE(w->action(QStringLiteral("AcPaste"))->isEnabled());
    const QStringList before = entries(root);
    w->operations().AcPasteExecute();
    EXPECT_FALSE(w->operations().busy());
    EXPECT_EQ(entries(root), before);
}

// Cut, Paste elsewhere: the file and the whole folder move (the folder goes once every item was
// copied; a link inside stays a link). A second Paste is not possible.
TEST_F(FileOperationsTest, CutThenPasteMovesOnceAndTheSecondPasteDoesNothing) {
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), root + QStringLiteral("/sub/to-root")));
    auto w = explorer();
    select(w->localPane(), {QStringLiteral("a.txt"), QStringLiteral("sub")});
    w->action(QStringLiteral("AcCut"))->trigger();
    EXPECT_TRUE(w->operations().IsCut());
    const QString target = root + QStringLiteral("/Папка");
    listLocal(*w, target);
    runAndWait(*w, "AcPaste");
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("Папка")});
    EXPECT_EQ(entries(target), (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")}));
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/sub/deeper/big.bin")).size(), 3 * 1024 * 1024 + 7);
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/sub/to-root")).isSymLink());
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/sub/to-root")).symLinkTarget(), QStringLiteral("/"));
    EXPECT_FALSE(w->operations().IsCut());
    EXPECT_TRUE(w->operations().FilesForCopy().isEmpty());
    w->operations().AcPasteExecute();
    EXPECT_FALSE(w->operations().busy());
    EXPECT_EQ(entries(target), (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")}));
}

// Pasting over an existing item asks; No leaves it and keeps the clipboard, Cancel ends the run.
TEST_F(FileOperationsTest, PasteOverAnExistingItemAsksAndNoKeepsTheClipboard) {
    writeFile(root + QStringLiteral("/Папка/a.txt"), 1);
    auto w = explorer();
    select(w->localPane(), {QStringLiteral("a.txt")});
    w->action(QStringLiteral("AcCopy"))->trigger();
    listLocal(*w, root + QStringLiteral("/Папка"));
    m_dialogs.answer(Dialogs::Cancel);
    runAndWait(*w, "AcPaste");
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked()[0].text,
              root + QStringLiteral("/Папка/a.txt already exists.\n\rDo you want to replace it?"));
    EXPECT_EQ(QFileInfo(root + QStringLiteral("/Папка/a.txt")).size(), 1);
    EXPECT_EQ(w->operations().FilesForCopy().size(), 1);
    m_dialogs.answer(Dialogs::Yes);
    runAndWait(*w, "AcPaste");
    EXPECT_EQ(QFileInfo(root + QStringLiteral("/Папка/a.txt")).size(), 10);
    EXPECT_TRUE(w->operations().FilesForCopy().isEmpty());
}

// Local deletions fail silently: a read-only file selected on its own stays, a file in a folder this
// process cannot write stays; a read-only file inside a deleted folder goes with the folder.
TEST_F(FileOperationsTest, LocalDeleteFailuresAreSilentAndAFolderGoesWithItsContents) {
    writeFile(root + QStringLiteral("/ro.txt"), 2);
    writeFile(root + QStringLiteral("/sub/deeper/ro-inside.txt"), 2);
    ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/ro.txt"), QFileDevice::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/sub/deeper/ro-inside.txt"), QFileDevice::ReadOwner));
    auto w = explorer();
    select(w->localPane(), {QStringLiteral("ro.txt"), QStringLiteral("sub")});
    m_dialogs.answer(Dialogs::YesToAll);
    runAndWait(*w, "AcDelete");
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("Do you really want to delete the sub?")});
    EXPECT_EQ(m_dialogs.asked()[0].buttons,
              Dialogs::Buttons(Dialogs::Yes) | Dialogs::No | Dialogs::Cancel | Dialogs::YesToAll);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/ro.txt")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/sub")));

    const QString locked = root + QStringLiteral("/Папка");
    writeFile(locked + QStringLiteral("/kept.txt"), 1);
    ReadOnlyFolder guard(locked);
    if (!guard.ok()) {
        GTEST_SKIP() << "cannot make a folder unwritable here";
    }
    listLocal(*w, locked);
    m_dialogs.clear();
    select(w->localPane(), {QStringLiteral("kept.txt")});
    m_dialogs.answer(Dialogs::Yes);
    runAndWait(*w, "AcDelete");
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("Do you really want to delete the kept.txt?")});
    EXPECT_TRUE(QFileInfo::exists(locked + QStringLiteral("/kept.txt")));
}

// The local viewer shows the whole file as text; Open File needs one item.
TEST_F(FileOperationsTest, LocalViewerShowsTheWholeFileAsText) {
    QFile f(root + QStringLiteral("/текст.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("Ред едно\nline two é\n").toUtf8());
    f.close();
    auto w = explorer();
    QString shown;
    QString caption;
    m_dialogs.onDialog(QString(), [&](QDialog& d) {
        caption = d.windowTitle();
        shown = static_cast<TfmFileView&>(d).text();
    });
    select(w->localPane(), {QStringLiteral("текст.txt")});
    w->action(QStringLiteral("AcViewFile"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("текст.txt"));
    EXPECT_EQ(shown, QStringLiteral("Ред едно\nline two é\n"));
    select(w->localPane(), {QStringLiteral("sub")});
    w->action(QStringLiteral("AcViewFile"))->trigger();
    EXPECT_EQ(m_dialogs.asked().size(), 1);
}

}  // namespace
