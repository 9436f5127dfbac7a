// Search, delete of search results, and Properties on the remote pane against a real OpenSSH sshd.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "RemoteFilesTest.h"
#include "PropertiesCommands.h"
#include "RemoteFolder.h"
#include "ResultListModel.h"
#include "SearchCommands.h"
#include "SftpSession.h"
#include "SshdServer.h"
#include "TFrmResult.h"
#include "TFrmSFTPProperties.h"
#include "TFrmSearch.h"
#include "WorkingPanel.h"

namespace {

class RemoteSearchTest : public RemoteFilesTest {
protected:
    void SetUp() override {
        RemoteFilesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A/a.log, A/B/b.log, A/B/logs/ (empty), c.txt, z.log
        ASSERT_TRUE(m_remote->mkdir(QStringLiteral("A/B/logs")));
        ASSERT_TRUE(m_remote->file(QStringLiteral("A/a.log"), 100));
        ASSERT_TRUE(m_remote->file(QStringLiteral("A/B/b.log"), 20));
        ASSERT_TRUE(m_remote->file(QStringLiteral("c.txt"), 1234));
        ASSERT_TRUE(m_remote->file(QStringLiteral("z.log"), 3));
    }

    // A session window on the remote folder, its remote pane focused.
    std::unique_ptr<TFrmSFTP> open() {
        EXPECT_TRUE(m_remote->handOver());
        auto w = std::make_unique<TFrmSFTP>(data(), false, 0);
        w->FormShow();
        w->show();
        SftpTarget t;
        t.host = QStringLiteral("127.0.0.1");
        t.port = m_sshd.port();
        t.user = SshdServer::userName();
        t.password = SshdServer::password();
        t.keyFolder = data().MYAPPPATH();
        QSignalSpy ready(w.get(), &TFrmSFTP::sessionReady);
        w->startSession(t);
        EXPECT_TRUE(ready.wait(20000));
        listRemote(*w);
        QTest::mouseClick(w->remotePane()->view()->viewport(), Qt::LeftButton, {}, QPoint(5, 25));
        EXPECT_EQ(w->FocusedView(), 2);
        m_dialogs.clear();
        return w;
    }
    void listRemote(TFrmSFTP& w) {
        QSignalSpy listed(&w, &TFrmSFTP::remoteListed);
        w.OpenDir(m_remote->path());
        ASSERT_TRUE(listed.wait(10000));
    }
    void answerSearch(const QString& text, bool subDirs) {
        m_dialogs.onDialog(QStringLiteral("TFrmSearch"), [=](QDialog& d) {
            auto& s = static_cast<TFrmSearch&>(d);
            s.EdSearch()->setText(text);
            s.CBSubDir()->setChecked(subDirs);
            d.accept();
        });
    }
    static bool search(TFrmSFTP& w) {
        QSignalSpy ended(&w.searchCommands(), &SearchCommands::searchEnded);
        w.action(QStringLiteral("AcSearch"))->trigger();
        if (ended.isEmpty() && !ended.wait(20000)) {
            ADD_FAILURE() << "search did not end";
            return false;
        }
        return ended.first().first().toBool();
    }
    // folder + name relative to the remote folder, " [dir]" for folders.
    QStringList relative(const QList<SearchHit>& hits) const {
        QStringList out;
        for (const SearchHit& h : hits) {
            out << QString(h.folder + h.name).mid(m_remote->path().size() + 1) +
                       (h.kind == ItemKind::Folder ? QStringLiteral(" [dir]") : QString());
        }
        return out;
    }

};

TEST_F(RemoteSearchTest, SearchFindsTheSetInTheWalkersOrderAndDeletingResultsRemovesThem) {
    // A link back to the top is found by its name and never entered.
    ASSERT_TRUE(m_remote->symlink(QStringLiteral("A/B/loop.log"), m_remote->path()));
    auto w = open();
    // The walk itself: each folder's own matches before anything below it, the pane's rows in list order.
    QSignalSpy searched(w->session(), &SftpSession::searched);
    w->session()->search(w->GetRootDir(), w->remotePane()->model()->rows(), QStringLiteral("*log*"), true);
    ASSERT_TRUE(searched.wait(20000));
    const QStringList walk = relative(searched.first().at(1).value<QList<SearchHit>>());
    ASSERT_EQ(walk.size(), 5) << walk.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(walk.at(0), QStringLiteral("A/a.log"));
    EXPECT_EQ((QSet<QString>{walk.at(1), walk.at(2), walk.at(3)}),
              (QSet<QString>{"A/B/b.log", "A/B/logs [dir]", "A/B/loop.log"}));
    EXPECT_EQ(walk.at(4), QStringLiteral("z.log"));

    answerSearch(QStringLiteral("*LOG*"), false);
    ASSERT_TRUE(search(*w));
    TFrmResult* frm = w->FrmResult();
    EXPECT_EQ(relative(frm->model()->hits()), QStringList{"z.log"});
    frm->close();
    answerSearch(QStringLiteral("*log*"), true);
    ASSERT_TRUE(search(*w));
    EXPECT_EQ(relative(frm->model()->hits()),
              (QStringList{"A/B/logs [dir]", "A/a.log", "A/B/b.log", "A/B/loop.log", "z.log"}));
    EXPECT_TRUE(frm->model()->hit(0).folder.endsWith(QLatin1Char('/')));

    // Delete: the folder and two files go on the server (Yes to all at the first question).
    frm->list()->selectionModel()->clearSelection();
    for (int row : {0, 1, 4}) {
        frm->list()->selectionModel()->select(frm->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    m_dialogs.answer(Dialogs::YesToAll);
    QSignalSpy ended(frm, &TFrmResult::deleteEnded);
    QSignalSpy listed(w.get(), &TFrmSFTP::remoteListed);
    frm->action(QStringLiteral("AcDelete"))->trigger();
    ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
    EXPECT_EQ(m_dialogs.texts(), QStringList{"Do you really want to delete the z.log?"});
    const QString r = m_remote->path() + QLatin1Char('/');
    EXPECT_FALSE(QFileInfo::exists(r + QStringLiteral("z.log")));
    EXPECT_FALSE(QFileInfo::exists(r + QStringLiteral("A/a.log")));
    EXPECT_FALSE(QFileInfo::exists(r + QStringLiteral("A/B/logs")));
    EXPECT_TRUE(QFileInfo::exists(r + QStringLiteral("A/B/b.log")));
    EXPECT_EQ(relative(frm->model()->hits()), (QStringList{"A/B/b.log", "A/B/loop.log"}));
    // The remote pane is listed again.
    ASSERT_TRUE(listed.count() > 0 || listed.wait(10000));
    EXPECT_EQ(w->remotePane()->findName(QStringLiteral("z.log")), -1);
}

TEST_F(RemoteSearchTest, PropertiesOfOneRemoteFileAndOfAFolder) {
    auto w = open();
    const auto count = [&](const QStringList& names) -> TFrmSFTPProperties* {
        select(w->remotePane(), names);
        QSignalSpy ended(&w->propertiesCommands(), &PropertiesCommands::propertiesEnded);
        w->action(QStringLiteral("AcProperties"))->trigger();
        if (ended.isEmpty() && !ended.wait(20000)) {
            return nullptr;
        }
        return ended.first().first().value<TFrmSFTPProperties*>();
    };
    QLocale l;
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    TFrmSFTPProperties* file = count({"c.txt"});
    ASSERT_TRUE(file);
    const QStringList lines = file->findChild<QPlainTextEdit*>(QStringLiteral("MemoSize"))->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.mid(3), (QStringList{"Contains: 1 Files, 0 Folders",
                                         "Size: " + FileRules::FormatFileSize(1234) + " (" + l.toString(1234) + " bytes)"}));
    const int row = w->remotePane()->findName(QStringLiteral("c.txt"));
    const QString rights = w->remotePane()->model()->row(row).rights;
    QString octal;
    for (int t = 0; t < 3; ++t) {
        octal += FileRules::RightsToOctalDigit(rights.mid(t * 3, 3));
    }
    EXPECT_EQ(file->findChild<QLabel*>(QStringLiteral("LOctal"))->text(), octal);
    EXPECT_EQ(octal.size(), 3);
    EXPECT_FALSE(file->findChild<QWidget*>(QStringLiteral("BApply"))->isVisible());
    EXPECT_FALSE(file->findChild<QWidget*>(QStringLiteral("PanelRights"))->isEnabled());

    TFrmSFTPProperties* folder = count({"A"});
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->findChild<QPlainTextEdit*>(QStringLiteral("MemoSize"))
                    ->toPlainText()
                    .endsWith(QStringLiteral("Contains: 2 Files, 2 Folders\nSize: 120 Bytes (120 bytes)")));
    TFrmSFTPProperties* both = count({"A", "z.log"});
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->findChild<QPlainTextEdit*>(QStringLiteral("MemoSize"))
                    ->toPlainText()
                    .endsWith(QStringLiteral("Contains: 3 Files, 3 Folders\nSize: 123 Bytes (123 bytes)")));
}

TEST_F(RemoteSearchTest, StopEndsSearchAndPropertiesWithoutAWindow) {
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(m_remote->mkdir(QStringLiteral("A/many/f%1").arg(i)));
    }
    auto w = open();
    auto* stop = w->workingPanel()->findChild<QPushButton*>(QStringLiteral("BStopProperties"));

    answerSearch(QStringLiteral("*log*"), true);
    QSignalSpy searchEnded(&w->searchCommands(), &SearchCommands::searchEnded);
    w->action(QStringLiteral("AcSearch"))->trigger();
    ASSERT_TRUE(w->workingPanel()->isVisible());
    stop->click();
    ASSERT_TRUE(searchEnded.wait(20000));
    EXPECT_FALSE(searchEnded.first().first().toBool());
    EXPECT_FALSE(w->FrmResult()->isVisible());

    select(w->remotePane(), {"A"});
    QSignalSpy propertiesEnded(&w->propertiesCommands(), &PropertiesCommands::propertiesEnded);
    w->action(QStringLiteral("AcProperties"))->trigger();
    ASSERT_TRUE(w->workingPanel()->isVisible());
    stop->click();
    ASSERT_TRUE(propertiesEnded.wait(20000));
    EXPECT_EQ(propertiesEnded.first().first().value<TFrmSFTPProperties*>(), nullptr);
    EXPECT_TRUE(w->findChildren<TFrmSFTPProperties*>().isEmpty());
    EXPECT_TRUE(m_dialogs.asked().isEmpty());

    // The session goes on.
    listRemote(*w);
    EXPECT_GE(w->remotePane()->findName(QStringLiteral("c.txt")), 0);
}

}  // namespace
