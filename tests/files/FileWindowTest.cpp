#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>

#include "FileActions.h"
#include "FilesGuiFixture.h"
#include "PathTreePanel.h"
#include "TfmFileView.h"

namespace {

// A local folder with a sub-folder, three files and a folder with Cyrillic letters.
class FileWindowTest : public LocalTreeTest {
protected:
    int bookmarkCount(int pane) {
        QList<Bookmark> list;
        EXPECT_TRUE(BookmarkStore(data()).list(pane, list));
        return int(list.size());
    }
};

TEST_F(FileWindowTest, ExplorerModeShowsTheLocalPaneAloneWithItsCaptionsAndActions) {
    auto w = explorer();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("File Manager"));
    EXPECT_FALSE(w->remotePane()->isVisible());
    EXPECT_TRUE(w->localPane()->isVisible());
    EXPECT_FALSE(w->action(QStringLiteral("AcDownUp"))->isVisible());
    EXPECT_FALSE(w->action(QStringLiteral("AcDownUp"))->isEnabled());
    EXPECT_EQ(w->FocusedView(), 1);
    EXPECT_EQ(w->localPane()->pathBox()->text(), root);
    EXPECT_EQ(w->GetLocalRootDir(), root + QLatin1Char('/'));
    EXPECT_EQ(rowNames(w->localPane()), QStringList({"..", "sub", "Папка", "a.txt", "B.log", "catalog.txt"}));

    const FileListModel* model = w->localPane()->model();
    EXPECT_EQ(model->headerData(FileListModel::Rights, Qt::Horizontal).toString(), QStringLiteral("Attr"));
    const int b = w->localPane()->findName(QStringLiteral("B.log"));
    EXPECT_EQ(model->index(b, FileListModel::Size).data().toString(), QStringLiteral("1.5 KB"));
    EXPECT_EQ(model->index(b, FileListModel::Rights).data().toString(),
              FileRules::permissionString(QFileInfo(root + QStringLiteral("/B.log")).permissions()));
    EXPECT_EQ(model->index(1, FileListModel::Type).data().toString(), QStringLiteral("Folder"));
    // Rows in view show their dates in the locale's short form (read for those rows only).
    EXPECT_EQ(model->index(b, FileListModel::Date).data().toString(),
              QLocale().toString(QFileInfo(root + QStringLiteral("/B.log")).lastModified(), QLocale::ShortFormat));
    EXPECT_FALSE(model->index(1, FileListModel::Date).data().toString().isEmpty());
    EXPECT_EQ(model->index(0, FileListModel::Type).data().toString(), QString());

    for (const char* name :
         {"AcProperties", "AcSearch", "AcBookmarks", "AcLocate", "AcLocateNext", "ACLocatePrevious", "AcSelectAll", "AcSelectNone", "AcInvertSelection",
          "AcRefresh", "AcShowHideLog", "AcAddBookmark", "DelAllBookmarks", "AcExit", "AcMakeDir", "AcRename",
          "AcDelete", "AcViewFile", "ActionOpenFile", "AcCut", "AcCopy"}) {
        EXPECT_TRUE(w->action(QLatin1String(name))->isEnabled()) << name;
    }
    EXPECT_EQ(w->menu(QStringLiteral("PopupFunction"))->actions().size(), 16);
    EXPECT_EQ(w->menu(QStringLiteral("PopupFile"))->actions().size(), 8);
    EXPECT_EQ(w->action(QStringLiteral("AcLocate"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(w->action(QStringLiteral("AcExit"))->shortcut(), QKeySequence(Qt::Key_F12));
    // Menu states: Open File, Copy and Cut belong to the local pane; Paste waits for a filled clipboard.
    w->menu(QStringLiteral("PopupEdit"))->popup(QPoint(0, 0));
    EXPECT_TRUE(w->action(QStringLiteral("AcCopy"))->isVisible());
    EXPECT_FALSE(w->action(QStringLiteral("AcPaste"))->isVisible());
    w->menu(QStringLiteral("PopupEdit"))->hide();
}

// Double click (or Enter) on a folder lists it with the parent entry selected; the parent entry goes up
// and selects the folder just left; the path tree follows.
TEST_F(FileWindowTest, NavigationSelectsTheParentEntryOrTheFolderJustLeft) {
    auto w = explorer();
    FilePane* pane = w->localPane();
    {
        QSignalSpy listed(w.get(), &TFrmSFTP::localListed);
        emit pane->activated(pane->findName(QStringLiteral("sub")));
        ASSERT_TRUE(listed.wait(10000));
    }
    EXPECT_EQ(pane->folderText(), root + QStringLiteral("/sub"));
    EXPECT_EQ(selectedNames(pane), QStringList{QStringLiteral("..")});
    EXPECT_EQ(pane->treePanel()->path(), root + QStringLiteral("/sub"));
    {
        QSignalSpy listed(w.get(), &TFrmSFTP::localListed);
        pane->view()->setFocus();
        pane->selectOnly(0);
        QTest::keyClick(pane->view(), Qt::Key_Return);
        ASSERT_TRUE(listed.wait(10000));
    }
    EXPECT_EQ(pane->folderText(), root);
    EXPECT_EQ(selectedNames(pane), QStringList{QStringLiteral("sub")});
    // A folder that does not exist lists nothing; the rows stay.
    w->OpenLocalDir(root + QStringLiteral("/missing"));
    QTest::qWait(50);
    EXPECT_EQ(pane->folderText(), root);
}

TEST_F(FileWindowTest, SelectAllNoneAndInvertLeaveTheParentEntryOut) {
    auto w = explorer();
    FilePane* pane = w->localPane();
    w->action(QStringLiteral("AcSelectAll"))->trigger();
    EXPECT_EQ(selectedNames(pane), QStringList({"sub", "Папка", "a.txt", "B.log", "catalog.txt"}));
    w->action(QStringLiteral("AcSelectNone"))->trigger();
    EXPECT_TRUE(selectedNames(pane).isEmpty());
    select(pane, {QStringLiteral(".."), QStringLiteral("a.txt")});
    w->action(QStringLiteral("AcInvertSelection"))->trigger();
    EXPECT_EQ(selectedNames(pane), QStringList({"..", "sub", "Папка", "B.log", "catalog.txt"}));
    EXPECT_EQ(pane->GetSelNodeCount(), 2);
    EXPECT_EQ(pane->GetSelectedItem(), 0);
}

// Selection rule 3 with the parent entry: alone or with others it fails ("No files selected!", a
// confirmation with OK); bookmarks are added once however often, and Delete all removes both panes'.
TEST_F(FileWindowTest, BookmarksRuleThreeTwiceOneRowAndDeleteAll) {
    auto w = explorer();
    FilePane* pane = w->localPane();
    for (const QStringList& sel : {QStringList{".."}, QStringList{"..", "a.txt"}, QStringList{}}) {
        m_dialogs.clear();
        select(pane, sel);
        w->action(QStringLiteral("AcAddBookmark"))->trigger();
        ASSERT_EQ(m_dialogs.asked().size(), 1) << sel.join(',').toStdString();
        EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("No files selected!"));
        EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Confirmation);
        EXPECT_EQ(m_dialogs.asked()[0].buttons, Dialogs::Buttons(Dialogs::Ok));
    }
    EXPECT_EQ(bookmarkCount(1), 0);

    m_dialogs.clear();
    select(pane, {QStringLiteral("sub"), QStringLiteral("a.txt")});
    w->action(QStringLiteral("AcAddBookmark"))->trigger();
    w->action(QStringLiteral("AcAddBookmark"))->trigger();
    EXPECT_TRUE(m_dialogs.asked().isEmpty());
    QList<Bookmark> list;
    ASSERT_TRUE(BookmarkStore(data()).list(1, list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].BOOK, QStringLiteral("a.txt"));  // by kind, then name
    EXPECT_EQ(list[0].TYPEBOOK, 0);
    EXPECT_EQ(list[0].PATH, root + QLatin1Char('/'));
    EXPECT_EQ(list[1].BOOK, QStringLiteral("sub"));
    EXPECT_EQ(list[1].TYPEBOOK, 1);

    // A remote bookmark (from an SFTP-mode window) is kept apart and goes with Delete all too.
    TFrmSFTP sftp(data(), false, 0);
    sftp.FormShow();
    sftp.show();
    sftp.remotePane()->showListing({QStringLiteral("/srv/data"), {FileRow{QStringLiteral("r.bin"), {}, 5, 0}}});
    QTest::mouseClick(sftp.remotePane()->view()->viewport(), Qt::LeftButton);
    select(sftp.remotePane(), {QStringLiteral("r.bin")});
    sftp.action(QStringLiteral("AcAddBookmark"))->trigger();
    EXPECT_EQ(bookmarkCount(2), 1);

    m_dialogs.clear();
    w->action(QStringLiteral("DelAllBookmarks"))->trigger();
    EXPECT_TRUE(m_dialogs.asked().isEmpty()) << "asks nothing";
    EXPECT_EQ(bookmarkCount(1), 0);
    EXPECT_EQ(bookmarkCount(2), 0);
}

TEST_F(FileWindowTest, LocateAsksOnceThenNextAndPreviousWrapAround) {
    auto w = explorer();
    FilePane* pane = w->localPane();
    w->action(QStringLiteral("AcLocateNext"))->trigger();
    ASSERT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("Click locate first!")});
    EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Information);

    // Cancel and an empty text do nothing.
    m_dialogs.clear();
    m_dialogs.answerInput(std::nullopt);
    w->action(QStringLiteral("AcLocate"))->trigger();
    m_dialogs.answerInput(QString());
    w->action(QStringLiteral("AcLocate"))->trigger();
    ASSERT_EQ(m_dialogs.asked().size(), 2);
    EXPECT_EQ(m_dialogs.asked()[0].title, QStringLiteral("Locate"));
    EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("Name"));
    EXPECT_TRUE(w->searchText().isEmpty());

    m_dialogs.clear();
    pane->selectOnly(0);
    m_dialogs.answerInput(QStringLiteral("TXT"));
    w->action(QStringLiteral("AcLocate"))->trigger();
    EXPECT_EQ(selectedNames(pane), QStringList{QStringLiteral("a.txt")});
    w->action(QStringLiteral("AcLocateNext"))->trigger();
    EXPECT_EQ(selectedNames(pane), QStringList{QStringLiteral("catalog.txt")});
    w->action(QStringLiteral("AcLocateNext"))->trigger();  // from the last row round to the first match
    EXPECT_EQ(selectedNames(pane), QStringList{QStringLiteral("a.txt")});
    w->action(QStringLiteral("ACLocatePrevious"))->trigger();
    EXPECT_EQ(selectedNames(pane), QStringList{QStringLiteral("catalog.txt")});
    EXPECT_EQ(pane->currentRow(), pane->findName(QStringLiteral("catalog.txt")));
    EXPECT_EQ(m_dialogs.asked().size(), 1);  // only the input box

    m_dialogs.clear();
    m_dialogs.answerInput(QStringLiteral("nothing like it"));
    w->action(QStringLiteral("AcLocate"))->trigger();
    EXPECT_EQ(m_dialogs.texts().last(), QStringLiteral("File or Directory not found!"));
    EXPECT_EQ(selectedNames(pane), QStringList{QStringLiteral("catalog.txt")});
}

// Only one pane holds a selection; Download/Upload follows the pane that has the focus.
TEST_F(FileWindowTest, FocusMovesTheSelectionAndTheTransferCaption) {
    TFrmSFTP w(data(), false, 0);
    w.FormShow();
    w.show();
    listLocal(w, root);
    EXPECT_EQ(w.FocusedView(), 1);
    EXPECT_EQ(w.action(QStringLiteral("AcDownUp"))->text(), QStringLiteral("Upload"));
    w.remotePane()->showListing({QStringLiteral("/home/u"),
                                 {FileRow{QStringLiteral(".."), {}, 0, 0, ItemKind::Parent},
                                  FileRow{QStringLiteral("x"), QStringLiteral("rw-r--r--"), 3, 0}}});
    select(w.localPane(), {QStringLiteral("a.txt")});
    QTest::mouseClick(w.remotePane()->view()->viewport(), Qt::LeftButton, {}, QPoint(5, 25));
    EXPECT_EQ(w.FocusedView(), 2);
    EXPECT_EQ(w.action(QStringLiteral("AcDownUp"))->text(), QStringLiteral("Download"));
    EXPECT_TRUE(w.localPane()->selectedRows().isEmpty());
    EXPECT_EQ(w.remotePane()->model()->headerData(FileListModel::Rights, Qt::Horizontal).toString(),
              QStringLiteral("Rights"));
    select(w.remotePane(), {QStringLiteral("x")});
    QTest::mouseClick(w.localPane()->view()->viewport(), Qt::LeftButton, {}, QPoint(5, 25));
    EXPECT_EQ(w.FocusedView(), 1);
    EXPECT_TRUE(w.remotePane()->selectedRows().isEmpty());
    // Local pane focused: the local-only items show; the remote pane hides them.
    w.PopupState();
    EXPECT_TRUE(w.action(QStringLiteral("AcCut"))->isVisible());
    QTest::mouseClick(w.remotePane()->view()->viewport(), Qt::LeftButton, {}, QPoint(5, 25));
    w.PopupState();
    EXPECT_FALSE(w.action(QStringLiteral("AcCut"))->isVisible());
    EXPECT_FALSE(w.action(QStringLiteral("ActionOpenFile"))->isVisible());
}

TEST_F(FileWindowTest, PathTreesOfferTheFoldersOfThePathAndOpenThem) {
    auto w = explorer();
    PathTreePanel* tree = w->localPane()->treePanel();
    QStringList tops;
    for (int i = 0; i < tree->tree()->topLevelItemCount(); ++i) {
        tops << tree->tree()->topLevelItem(i)->text(0);
    }
    EXPECT_EQ(tops, QStringList({"Desktop", "/", "Home", "Current Path"}));
    EXPECT_FALSE(tree->expanded());
    EXPECT_EQ(tree->height(), tree->collapsedHeight());
    tree->button()->click();
    EXPECT_TRUE(tree->expanded());
    EXPECT_EQ(tree->button()->text(), QStringLiteral("∧"));
    // The deepest node of "Current Path" is the current folder; its parent node opens the parent folder.
    QTreeWidgetItem* node = tree->tree()->topLevelItem(3);
    while (node->childCount() > 0) {
        node = node->child(0);
    }
    EXPECT_EQ(node->text(0), QStringLiteral("tree"));
    QSignalSpy listed(w.get(), &TFrmSFTP::localListed);
    emit tree->tree()->itemDoubleClicked(node->parent(), 0);
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_EQ(w->localPane()->folderText(), QDir::cleanPath(m_folder.path()));
    EXPECT_FALSE(tree->expanded());
    EXPECT_EQ(tree->button()->text(), QStringLiteral("∨"));

    // Remote: "/" and the chain of the path's folders.
    TFrmSFTP sftp(data(), false, 0);
    sftp.remotePane()->showListing({QStringLiteral("/home/user/docs"), {}});
    QTreeWidget* remote = sftp.remotePane()->treePanel()->tree();
    ASSERT_EQ(remote->topLevelItemCount(), 1);
    EXPECT_EQ(remote->topLevelItem(0)->text(0), QStringLiteral("/"));
    EXPECT_EQ(remote->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("user"));
}

// Switching the language re-labels the open window: buttons, actions, columns, tree nodes, caption.
TEST_F(FileWindowTest, BothLanguagesRelabelTheOpenWindow) {
    auto w = explorer();
    const auto text = [&w](const char* button) {
        return w->findChild<QAbstractButton*>(QLatin1String(button))->text();
    };
    language(1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Файлов мениджър"));
    EXPECT_EQ(text("BFile"), QStringLiteral("Файл"));
    EXPECT_EQ(text("BEdit"), QStringLiteral("Редактира"));
    EXPECT_EQ(text("BSelect"), QStringLiteral("Избор"));
    EXPECT_EQ(text("BAbout"), QStringLiteral("Относно"));
    EXPECT_EQ(text("BBookmark"), QStringLiteral("Bookmark"));
    EXPECT_EQ(w->action(QStringLiteral("AcLocateNext"))->text(), QStringLiteral("Намери следващ"));
    EXPECT_EQ(w->action(QStringLiteral("AcDownUp"))->text(), QStringLiteral("Качи"));
    EXPECT_EQ(w->action(QStringLiteral("AcAddBookmark"))->text(), QStringLiteral("Add bookmark"));
    const FileListModel* model = w->localPane()->model();
    EXPECT_EQ(model->headerData(FileListModel::Name, Qt::Horizontal).toString(), QStringLiteral("Име"));
    EXPECT_EQ(model->headerData(FileListModel::Rights, Qt::Horizontal).toString(), QStringLiteral("Аттр"));
    EXPECT_EQ(model->index(1, FileListModel::Type).data().toString(), QStringLiteral("Папка"));
    EXPECT_EQ(w->localPane()->treePanel()->tree()->topLevelItem(3)->text(0), QStringLiteral("Текущ път"));
    w->action(QStringLiteral("AcLocateNext"))->trigger();
    EXPECT_EQ(m_dialogs.texts().last(), QStringLiteral("Натиснете намери първо!"));
    language(0);
    EXPECT_EQ(text("BFile"), QStringLiteral("File"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("File Manager"));
}

TEST_F(FileWindowTest, ShowHideLogTogglesTheProgramViewerAsALog) {
    TfmFileView viewer;
    auto w = explorer();
    ASSERT_EQ(TfmFileView::fmFileView(), &viewer);
    w->action(QStringLiteral("AcShowHideLog"))->trigger();
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Log"));
    EXPECT_EQ(viewer.Memo()->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(viewer.Memo()->palette().color(QPalette::Text), QColor(Qt::white));
    w->action(QStringLiteral("AcShowHideLog"))->trigger();
    EXPECT_FALSE(viewer.isVisible());
}

}  // namespace

namespace {

// A remote name that holds "/" is shown as it came and never becomes a path: opening it is refused.
TEST_F(FileWindowTest, ARemoteNameThatCannotNameAPathIsShownButNeverOpened) {
    TFrmSFTP w(data(), false, 0);
    w.FormShow();
    w.show();
    FileRow odd{QStringLiteral("a/b"), QStringLiteral("rwxr-xr-x"), 0, 0, ItemKind::Folder};
    odd.usable = false;
    w.remotePane()->showListing({QStringLiteral("/srv"), {odd}});
    EXPECT_EQ(w.remotePane()->model()->index(0, FileListModel::Name).data().toString(), QStringLiteral("a/b"));
    emit w.remotePane()->activated(0);
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(m_dialogs.asked()[0].text, QStringLiteral("The name \"a/b\" cannot be used in a path."));
    EXPECT_EQ(w.remotePane()->folderText(), QStringLiteral("/srv"));
}

// About shows the program's About box with the file manager's product line, by mode.
TEST_F(FileWindowTest, AboutNamesTheMode) {
    QStringList titles;
    for (bool explorerMode : {true, false}) {
        m_dialogs.onDialog(QStringLiteral("TFrmAbout"), [&titles](QDialog& d) {
            titles << d.findChild<QLabel*>(QStringLiteral("LTitle"))->text();
            EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("LFileList"))->isVisible());
        });
        TFrmSFTP w(data(), explorerMode, 0);
        w.FormShow();
        w.findChild<QPushButton*>(QStringLiteral("BAbout"))->click();
    }
    EXPECT_EQ(titles, QStringList({"File Manager", "SFTP"}));
}

}  // namespace
