// Search, the results window in both modes, and Properties on the local pane of the file manager.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "FilesGuiFixture.h"
#include "PropertiesCommands.h"
#include "ResultListModel.h"
#include "SearchCommands.h"
#include "TFrmResult.h"
#include "TFrmSFTPProperties.h"
#include "TFrmSearch.h"
#include "TempFolder.h"
#include "WorkingPanel.h"

namespace {

// A count as the summary writes it: the locale's thousands separators.
QString grouped(qint64 n) {
    QLocale l;
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(n);
}

// The local tree with a file deeper down and one in the Cyrillic folder.
class SearchWindowTest : public LocalTreeTest {
protected:
    void SetUp() override {
        LocalTreeTest::SetUp();
        writeFile(root + QStringLiteral("/sub/inner.txt"), 4);
        writeFile(root + QStringLiteral("/sub/deeper/x.txt"), 5);
        writeFile(root + QStringLiteral("/Папка/Файл.TXT"), 6);
    }

    // Answers the search dialog with a text and the sub-folder box (OK, or Cancel when ok is false) and
    // records what it proposed.
    void answerSearch(const QString& text, bool subDirs, bool ok = true) {
        m_dialogs.onDialog(QStringLiteral("TFrmSearch"), [=, this](QDialog& d) {
            auto& s = static_cast<TFrmSearch&>(d);
            proposed = {s.LSearch()->text(), s.LColumn()->text(), s.EdSearch()->text(),
                        s.CBSubDir()->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"),
                        s.CBSubDir()->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear")};
            s.EdSearch()->setText(text);
            s.CBSubDir()->setChecked(subDirs);
            ok ? d.accept() : d.reject();
        });
    }
    // Runs Search and waits for its end; true when the results window was shown.
    static bool search(TFrmSFTP& w) {
        QSignalSpy ended(&w.searchCommands(), &SearchCommands::searchEnded);
        w.action(QStringLiteral("AcSearch"))->trigger();
        if (ended.isEmpty() && !ended.wait(20000)) {
            ADD_FAILURE() << "search did not end";
            return false;
        }
        return ended.first().first().toBool();
    }
    static QStringList results(const TFrmResult& r) {
        QStringList out;
        for (const SearchHit& h : r.model()->hits()) {
            out << h.folder + h.name + (h.kind == ItemKind::Folder ? QStringLiteral(" [dir]") : QString());
        }
        return out;
    }
    static void selectResults(TFrmResult& r, const QStringList& names) {
        r.list()->selectionModel()->clearSelection();
        for (int i = 0; i < r.model()->rowCount(); ++i) {
            if (names.contains(r.model()->hit(i).name)) {
                r.list()->selectionModel()->select(r.model()->index(i, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
                r.list()->selectionModel()->setCurrentIndex(r.model()->index(i, 0), QItemSelectionModel::NoUpdate);
            }
        }
    }
    static TFrmSFTPProperties* properties(TFrmSFTP& w) {
        QSignalSpy ended(&w.propertiesCommands(), &PropertiesCommands::propertiesEnded);
        w.action(QStringLiteral("AcProperties"))->trigger();
        if (ended.isEmpty() && !ended.wait(20000)) {
            ADD_FAILURE() << "properties did not end";
            return nullptr;
        }
        return ended.first().first().value<TFrmSFTPProperties*>();
    }

    QStringList proposed;
};

TEST_F(SearchWindowTest, LocalSearchWithAndWithoutSubfoldersRemembersItsAnswers) {
    auto w = explorer();
    const QString r = root + QLatin1Char('/');
    answerSearch(QStringLiteral("*.txt"), true);
    ASSERT_TRUE(search(*w));
    EXPECT_EQ(proposed, (QStringList{"Search", "", "", "visible", "clear"}));
    TFrmResult* frm = w->FrmResult();
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(frm->TYPESEARCH(), 1);
    // Sorted like the panes; every folder ends in "/"; Cyrillic letters fold.
    EXPECT_EQ(results(*frm), (QStringList{r + "a.txt", r + "catalog.txt", r + "sub/inner.txt", r + "sub/deeper/x.txt",
                                          r + "Папка/Файл.TXT"}));
    frm->close();

    // The current folder's own rows only; the text and the box were remembered.
    answerSearch(QStringLiteral("*.txt"), false);
    ASSERT_TRUE(search(*w));
    EXPECT_EQ(proposed, (QStringList{"Search", "", "*.txt", "visible", "ticked"}));
    EXPECT_EQ(results(*frm), (QStringList{r + "a.txt", r + "catalog.txt"}));
    frm->close();

    // Folders match too, and nothing found still shows the (empty) window.
    answerSearch(QStringLiteral("de*"), true);
    ASSERT_TRUE(search(*w));
    EXPECT_EQ(results(*frm), (QStringList{r + "sub/deeper [dir]"}));
    frm->close();
    answerSearch(QStringLiteral("nothing"), true);
    ASSERT_TRUE(search(*w));
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(frm->model()->rowCount(), 0);
    frm->close();

    // Cancel and an empty text search nothing; the text is remembered all the same (Locate shares it).
    answerSearch(QStringLiteral("re*"), false, false);
    QSignalSpy ended(&w->searchCommands(), &SearchCommands::searchEnded);
    w->action(QStringLiteral("AcSearch"))->trigger();
    answerSearch(QString(), false);
    w->action(QStringLiteral("AcSearch"))->trigger();
    EXPECT_EQ(proposed.at(2), QStringLiteral("re*"));
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_FALSE(frm->isVisible());
    EXPECT_FALSE(w->searchCommands().IsSubDir());
}

TEST_F(SearchWindowTest, StopEndsALocalSearchWithoutTheResultsWindow) {
    const QString big = root + QStringLiteral("/sub/many");
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(QDir().mkpath(big + QStringLiteral("/f%1").arg(i)));
    }
    auto w = explorer();
    answerSearch(QStringLiteral("*.txt"), true);
    QSignalSpy ended(&w->searchCommands(), &SearchCommands::searchEnded);
    w->action(QStringLiteral("AcSearch"))->trigger();
    auto* stop = w->workingPanel()->findChild<QPushButton*>(QStringLiteral("BStopProperties"));
    ASSERT_TRUE(w->workingPanel()->isVisible());
    stop->click();
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_FALSE(ended.first().first().toBool());
    EXPECT_FALSE(w->workingPanel()->isVisible());
    EXPECT_FALSE(w->FrmResult()->isVisible());
}

TEST_F(SearchWindowTest, ResultCaptionsInBothLanguagesAndBothModes) {
    auto w = explorer();
    answerSearch(QStringLiteral("*.txt"), false);
    ASSERT_TRUE(search(*w));
    TFrmResult* frm = w->FrmResult();
    const auto caption = [frm](const char* action) { return frm->action(QLatin1String(action))->text(); };
    const auto button = [frm](const char* name) { return frm->findChild<QToolButton*>(QLatin1String(name))->text(); };
    const auto column = [frm](int c) { return frm->model()->headerData(c, Qt::Horizontal).toString(); };
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Search result for: *.txt"));
    EXPECT_EQ(caption("AcDelete"), QStringLiteral("Delete"));
    EXPECT_EQ(caption("Openfolderlocation"), QStringLiteral("Open folder location"));
    EXPECT_EQ(caption("AcViewFile"), QStringLiteral("View File"));
    EXPECT_EQ((QStringList{button("BFile"), button("BSearch"), button("BSelect")}),
              (QStringList{"File", "Search", "Select"}));
    EXPECT_EQ((QStringList{column(0), column(1), column(2)}), (QStringList{"Name", "Type", "Folder path"}));
    EXPECT_EQ(frm->action(QStringLiteral("Openfolderlocation"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(frm->action(QStringLiteral("ACLocatePrevious"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F3));
    EXPECT_EQ(frm->menu(QStringLiteral("PopupMenu1"))->actions().size(), 7);
    EXPECT_GE(frm->width(), 904);

    language(1);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Резултат от търсенето за: *.txt"));
    EXPECT_EQ(caption("AcDelete"), QStringLiteral("Изтрива"));
    EXPECT_EQ(caption("Openfolderlocation"), QStringLiteral("Отвори местоположението"));
    EXPECT_EQ(caption("ActionOpenFile"), QStringLiteral("Отвори файла/папка"));
    EXPECT_EQ(caption("AcInvertSelection"), QStringLiteral("Инвертиране на селекцията"));
    EXPECT_EQ((QStringList{button("BFile"), button("BSearch"), button("BSelect")}),
              (QStringList{"Файл", "Търсене", "Избор"}));
    EXPECT_EQ((QStringList{column(0), column(1), column(2)}), (QStringList{"Име", "Тип", "Папка път"}));
    frm->close();

    w->action(QStringLiteral("AcBookmarks"))->trigger();
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(frm->TYPESEARCH(), 2);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Отметки"));
    EXPECT_EQ(caption("AcDelete"), QStringLiteral("Изтрива отметка"));
    language(0);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Bookmarks"));
    EXPECT_EQ(caption("AcDelete"), QStringLiteral("Delete booktmark"));
}

TEST_F(SearchWindowTest, OpenFolderLocationListsThePaneAndTwoRowsAskForOne) {
    QDir().mkpath(root + QStringLiteral("/sub/deeper/keep"));
    auto w = explorer();
    answerSearch(QStringLiteral("*e*"), true);
    ASSERT_TRUE(search(*w));
    TFrmResult* frm = w->FrmResult();
    m_dialogs.clear();
    // Two folders, or nothing at all.
    EXPECT_EQ(results(*frm), (QStringList{root + "/sub/deeper [dir]", root + "/sub/deeper/keep [dir]",
                                          root + "/sub/inner.txt"}));
    selectResults(*frm, {"keep", "deeper"});
    ASSERT_EQ(frm->selectedRows().size(), 2);
    frm->action(QStringLiteral("Openfolderlocation"))->trigger();
    selectResults(*frm, {});
    frm->action(QStringLiteral("Openfolderlocation"))->trigger();
    frm->action(QStringLiteral("AcViewFile"))->trigger();
    EXPECT_EQ(m_dialogs.texts(), (QStringList{"Select one file!", "No files selected!", "No files selected!"}));

    selectResults(*frm, {"inner.txt"});
    QSignalSpy listed(w.get(), &TFrmSFTP::localListed);
    // Enter in the list opens the location too.
    QTest::keyClick(frm->list(), Qt::Key_Return);
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_EQ(w->GetLocalRootDir(), root + QStringLiteral("/sub/"));
    EXPECT_EQ(selectedNames(w->localPane()), QStringList{"inner.txt"});
    EXPECT_TRUE(frm->isVisible());

    // Locate on the results, with the file manager's last search text.
    m_dialogs.answerInput(QStringLiteral("INN"));
    frm->action(QStringLiteral("AcLocate"))->trigger();
    ASSERT_EQ(frm->selectedRows().size(), 1);
    EXPECT_EQ(frm->model()->hit(frm->selectedRows().first()).name, QStringLiteral("inner.txt"));
    frm->action(QStringLiteral("AcInvertSelection"))->trigger();
    EXPECT_EQ(frm->selectedRows().size(), frm->model()->rowCount() - 1);
}

TEST_F(SearchWindowTest, DeletingResultsRemovesTheItemsAndBookmarkDeleteOnlyTheRows) {
    auto w = explorer();
    answerSearch(QStringLiteral("*.txt"), true);
    ASSERT_TRUE(search(*w));
    TFrmResult* frm = w->FrmResult();
    selectResults(*frm, {"a.txt", "inner.txt", "x.txt"});
    m_dialogs.clear();
    // Last to first: x.txt is kept (No), inner.txt goes, then Yes to all takes a.txt without a question.
    m_dialogs.answer(Dialogs::No);
    m_dialogs.answer(Dialogs::Yes);
    m_dialogs.answer(Dialogs::YesToAll);
    QSignalSpy ended(frm, &TFrmResult::deleteEnded);
    frm->action(QStringLiteral("AcDelete"))->trigger();
    ASSERT_TRUE(ended.count() > 0 || ended.wait(10000));
    EXPECT_EQ(m_dialogs.texts(), (QStringList{"Do you really want to delete the x.txt?",
                                              "Do you really want to delete the inner.txt?",
                                              "Do you really want to delete the a.txt?"}));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/a.txt")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/sub/inner.txt")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/sub/deeper/x.txt")));
    EXPECT_EQ(frm->model()->rowCount(), 3);
    frm->close();

    // Bookmarks of the local pane: deleting a row leaves the file alone.
    ASSERT_TRUE(BookmarkStore(data()).add({Bookmark{1, 0, "catalog.txt", root + "/"}, Bookmark{1, 1, "sub", root + "/"},
                                           Bookmark{2, 0, "remote.txt", "/srv/"}}));
    w->action(QStringLiteral("AcBookmarks"))->trigger();
    EXPECT_EQ(results(*frm), (QStringList{root + "/sub [dir]", root + "/catalog.txt"}));
    selectResults(*frm, {"catalog.txt"});
    m_dialogs.clear();
    m_dialogs.answer(Dialogs::Yes);
    frm->action(QStringLiteral("AcDelete"))->trigger();
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked().first().text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(m_dialogs.asked().first().defaultButton, Dialogs::No);
    EXPECT_EQ(results(*frm), (QStringList{root + "/sub [dir]"}));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/catalog.txt")));
    QList<Bookmark> left;
    ASSERT_TRUE(BookmarkStore(data()).list(1, left));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().BOOK, QStringLiteral("sub"));
}

TEST_F(SearchWindowTest, PropertiesSummaryOfOneFolderTwoFoldersAndAFile) {
    auto w = explorer();
    const QString r = root + QLatin1Char('/');
    select(w->localPane(), {"sub"});
    TFrmSFTPProperties* one = properties(*w);
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->isVisible());
    EXPECT_FALSE(one->isModal());
    EXPECT_EQ(one->windowTitle(), QStringLiteral("sub Properties"));
    // The folder itself is not counted.
    EXPECT_EQ(one->findChild<QPlainTextEdit*>(QStringLiteral("MemoSize"))->toPlainText(),
              QString("Name: sub\nType: Folder\nLocation: " + r + "\nContains: 2 Files, 1 Folders\nSize: 9 Bytes (9 bytes)"));

    select(w->localPane(), {"sub", "Папка"});
    TFrmSFTPProperties* two = properties(*w);
    ASSERT_TRUE(two);
    EXPECT_NE(one, two);
    EXPECT_EQ(two->findChild<QPlainTextEdit*>(QStringLiteral("MemoSize"))->toPlainText(),
              QString("Name: Папка\nLocation: " + r + "\nContains: 3 Files, 3 Folders\nSize: 15 Bytes (15 bytes)"));
    EXPECT_FALSE(two->findChild<QWidget*>(QStringLiteral("PanelDates"))->isVisible());
    EXPECT_FALSE(two->findChild<QWidget*>(QStringLiteral("PanelRights"))->isVisible());

    language(1);
    select(w->localPane(), {"B.log"});
    TFrmSFTPProperties* file = properties(*w);
    ASSERT_TRUE(file);
    const QStringList lines = file->findChild<QPlainTextEdit*>(QStringLiteral("MemoSize"))->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(0), QStringLiteral("Име: B.log"));
    EXPECT_EQ(lines.mid(2), (QStringList{"Местоположение: " + r, "Съдържа: 1 файла, 0 фолдера",
                                         "Размер: " + FileRules::FormatFileSize(1536) + " (" + grouped(1536) + " байта)"}));
    EXPECT_EQ(file->findChild<QLabel*>(QStringLiteral("LCreatedTitle"))->text(), QStringLiteral("Създаден:"));

    // Only the parent entry: the working panel comes and goes, no dialog.
    select(w->localPane(), {".."});
    EXPECT_EQ(properties(*w), nullptr);
    EXPECT_FALSE(w->workingPanel()->isVisible());
}

TEST_F(SearchWindowTest, SummaryLinesWithTheLocalesSeparators) {
    const PropertyCounts counts{1, 2, 1536};
    EXPECT_EQ(PropertiesCommands::summary("/x/", counts, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("Location: /x/\nContains: 1 Files, 2 Folders\nSize: 1.5 KB (1,536 bytes)"));
    const PropertyCounts big{0, 0, 1234567890};
    EXPECT_TRUE(PropertiesCommands::summary("/", big, QLocale(QLocale::German, QLocale::Germany))
                    .endsWith(QStringLiteral("Size: 1,15 GB (1.234.567.890 bytes)")));
}

TEST_F(SearchWindowTest, ChmodThroughTheDialogAndARefusalShowsTheSystemsText) {
    const QString path = root + QStringLiteral("/a.txt");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    auto w = explorer();
    select(w->localPane(), {"a.txt"});
    TFrmSFTPProperties* d = properties(*w);
    ASSERT_TRUE(d);
    auto* apply = d->findChild<QPushButton*>(QStringLiteral("BApply"));
    auto* octal = d->findChild<QLabel*>(QStringLiteral("LOctal"));
    EXPECT_EQ(octal->text(), QStringLiteral("600"));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("PanelRights"))->isEnabled());
    d->findChild<QCheckBox*>(QStringLiteral("CGR"))->click();
    d->findChild<QCheckBox*>(QStringLiteral("COE"))->click();
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(octal->text(), QStringLiteral("740"));
    QSignalSpy listed(w.get(), &TFrmSFTP::localListed);
    apply->click();
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_EQ(FileRules::permissionString(QFile::permissions(path)), QStringLiteral("rwxr-----"));
    EXPECT_EQ(selectedNames(w->localPane()), QStringList{"a.txt"});
    EXPECT_FALSE(apply->isEnabled());

    // The item is gone: the system's own text.
    ASSERT_TRUE(QFile::remove(path));
    m_dialogs.clear();
    d->findChild<QCheckBox*>(QStringLiteral("COTR"))->click();
    d->findChild<QPushButton*>(QStringLiteral("BOK"))->click();
    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked().first().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(m_dialogs.asked().first().text.contains(QStringLiteral("No such file"))) << m_dialogs.asked().first().text.toStdString();
    EXPECT_FALSE(d->isVisible());
}

TEST_F(SearchWindowTest, RemoteRightsWithSetuidShowTwoOctalDigitsReadOnly) {
    auto w = explorer();
    PropertiesInfo info;
    info.focusedView = 2;
    info.selCount = 1;
    info.name = QStringLiteral("tool");
    info.fileIme = QStringLiteral("/srv/tool");
    info.rights = QStringLiteral("rwsr-x---");
    info.modified = QStringLiteral("01/02/2024 10:00");
    TFrmSFTPProperties d(*w, info);
    d.show();
    const auto box = [&d](const char* name) { return d.findChild<QCheckBox*>(QLatin1String(name))->isChecked(); };
    EXPECT_EQ((std::vector<bool>{box("COR"), box("COW"), box("COE"), box("CGR"), box("CGW"), box("CGE"), box("COTR"),
                                 box("COTW"), box("COTE")}),
              (std::vector<bool>{true, true, false, true, false, true, false, false, false}));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LOctal"))->text(), QStringLiteral("50"));
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("PanelRights"))->isEnabled());
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("BCancel"))->isVisible());
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("BApply"))->isVisible());
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("LCreated"))->isVisible());
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LModified"))->text(), info.modified);
    EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("BOK"))->isVisible());
}

}  // namespace
