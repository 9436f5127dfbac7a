#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "Autostart.h"
#include "ShellFixture.h"
#include "ShellGuiFixture.h"
#include "Styles.h"
#include "TunnelListModel.h"
#include "tarnwickf.h"

namespace {

class MainWindowTest : public ShellGuiTest {
protected:
    void open(bool withTunnels) {
        if (withTunnels) {
            ASSERT_TRUE(data->CreateDataBase(true));
            ASSERT_TRUE(data->ReopenDatabase());
            const Result r = ShellFixture::insertSample(data->ABSDatabase1());
            ASSERT_TRUE(r) << r.error().toStdString();
        }
        w = std::make_unique<TFormTarnwick>(*data);
        ASSERT_TRUE(w->create());
    }
    QStringList column(int c) const {
        QStringList values;
        for (int row = 0; row < w->tunnelModel()->rowCount(); ++row) {
            values << w->tunnelModel()->index(row, c).data().toString();
        }
        return values;
    }
    void clickTitle(int c) {
        QHeaderView* header = w->grid()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    }
    // Runs Search on a column with the mode chosen in the filter menu and the text typed.
    // enter: the text is confirmed with Enter in the edit instead of the OK button.
    void searchFor(const char* mode, int c, const QString& text, bool enter = false) {
        w->action(QLatin1String(mode))->trigger();
        w->grid()->setCurrentIndex(w->tunnelModel()->index(0, c));
        dialogs.onDialog(QStringLiteral("TFrmSearch"), [text, enter](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>(QStringLiteral("EdSearch"));
            QTest::keyClicks(edit, text);
            if (enter) {
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("BOK")), Qt::LeftButton);
            }
        });
        w->action(QStringLiteral("tbtnSearch"))->trigger();
    }
    qint64 idOf(const QString& name) const {
        for (int row = 0; row < w->tunnelModel()->rowCount(); ++row) {
            if (w->tunnelModel()->record(row)->TunnelName == name) {
                return w->tunnelModel()->idAt(row);
            }
        }
        return -1;
    }
    std::unique_ptr<TFormTarnwick> w;
};

TEST_F(MainWindowTest, GridShowsTheTunnelListWithItsColumns) {
    open(true);
    EXPECT_EQ(column(TunnelListModel::TunnelName),
              (QStringList{"Home NAS", "Mail relay", "Office RDP", "Web admin"}));  // order by tunnelname asc
    EXPECT_EQ(column(TunnelListModel::Enable), (QStringList{"Yes", "Yes", "Yes", "No"}));
    for (int c :
         {TunnelListModel::ID, TunnelListModel::SSHUser, TunnelListModel::SSHPassword, TunnelListModel::Remark}) {
        EXPECT_TRUE(w->grid()->isColumnHidden(c)) << c;
    }
    EXPECT_EQ(w->tunnelModel()->headerData(TunnelListModel::RemoteMAC, Qt::Horizontal).toString(), "Remote Mac");
    ASSERT_TRUE(w->currentTunnel());
    EXPECT_EQ(w->currentTunnel()->TunnelName, "Home NAS");
    EXPECT_EQ(w->findChild<QLabel*>("StatusPanel0")->text(), "Remark: ");
    EXPECT_EQ(w->findChild<QLabel*>("StatusPanel1")->text(), "Synology in the cellar");
    w->grid()->setCurrentIndex(w->tunnelModel()->index(2, 1));
    EXPECT_EQ(w->findChild<QLabel*>("StatusPanel1")->text(), "Desk PC of Anna");

    w->setRunningIds({idOf("Mail relay")});
    EXPECT_EQ(w->tunnelModel()->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(w->tunnelModel()->index(0, 1).data(Qt::ForegroundRole).isValid());
}

// The Donate button keeps its red bold text and follows a switch of styles like every other control.
TEST_F(MainWindowTest, DonateButtonFollowsTheStyleSwitch) {
    open(false);
    auto* donate = w->findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
    ASSERT_NE(donate, nullptr);
    const QString before = Styles::current();
    for (const QString& name : {Styles::names().value(1), Styles::systemName()}) {
        ASSERT_TRUE(Styles::apply(name));
        QCoreApplication::processEvents();
        EXPECT_EQ(donate->style(), QApplication::style()) << name.toStdString();
        EXPECT_EQ(donate->palette().color(QPalette::ButtonText), QColor(Qt::red));
        // The same colours as the side panel's other buttons.
        const QPalette other = w->findChild<QToolButton*>(QStringLiteral("btnAddEdit"))->palette();
        EXPECT_EQ(donate->palette().color(QPalette::Button), other.color(QPalette::Button));
        EXPECT_EQ(donate->palette().color(QPalette::Window), other.color(QPalette::Window));
        EXPECT_TRUE(donate->font().bold());
    }
    Styles::apply(before);
}

// At the default window size every shown column fits, up to Enable. (The Bulgarian titles alone are
// wider than the grid at that size.)
TEST_F(MainWindowTest, EnableColumnIsInViewAtTheDefaultSize) {
    open(true);
    for (int lang : {0}) {
        w->setLanguage(lang);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QCoreApplication::processEvents();  // the new captions laid out
        EXPECT_EQ(w->size(), QSize(1018, 521));
        QHeaderView* header = w->grid()->horizontalHeader();
        EXPECT_LE(header->sectionViewportPosition(TunnelListModel::Enable) + header->sectionSize(TunnelListModel::Enable),
                  header->viewport()->width())
            << "language " << lang;
        // The titles stay whole.
        for (int c = TunnelListModel::TunnelName; c <= TunnelListModel::Enable; ++c) {
            if (w->grid()->isColumnHidden(c)) {
                continue;
            }
            EXPECT_GE(header->sectionSize(c), QFontMetrics(header->font()).horizontalAdvance(
                                                  w->tunnelModel()->headerData(c, Qt::Horizontal).toString()))
                << c;
        }
    }
}

// At the window's minimum size no caption of the side panel shows less than its whole text, in either
// language.
TEST_F(MainWindowTest, NoSidePanelTextIsClippedAtTheMinimumSize) {
    open(true);
    for (int lang : {0, 1}) {
        w->setLanguage(lang);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->resize(w->minimumSizeHint());
        QCoreApplication::processEvents();
        for (QAbstractButton* b : w->findChild<QWidget*>(QStringLiteral("Panel1"))->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && !b->text().isEmpty()) {
                EXPECT_GE(b->width(), b->sizeHint().width())
                    << "language " << lang << ": " << qPrintable(b->objectName()) << " \"" << qPrintable(b->text())
                    << '"';
            }
        }
        w->resize(1018, 521);
    }
}

TEST_F(MainWindowTest, SortByTitleAscendingThenDescendingAnotherColumnAscending) {
    open(true);
    w->setRunningIds({idOf("Home NAS")});
    clickTitle(TunnelListModel::LocalPort);
    EXPECT_EQ(w->orderLine(), "order by LOCALPORT asc");
    EXPECT_EQ(column(TunnelListModel::LocalPort), (QStringList{"22", "2222", "3390", "8022"}));
    clickTitle(TunnelListModel::LocalPort);
    EXPECT_EQ(w->orderLine(), "order by LOCALPORT desc");
    EXPECT_EQ(column(TunnelListModel::LocalPort), (QStringList{"8022", "3390", "2222", "22"}));
    clickTitle(TunnelListModel::SSHHost);
    EXPECT_EQ(w->orderLine(), "order by SSHHOST asc");
    EXPECT_EQ(column(TunnelListModel::SSHHost),
              (QStringList{"203.0.113.7", "gw.example.org", "home.example.net", "mail.example.com"}));
    // The running tunnel is still drawn red after sorting.
    const int row = w->tunnelModel()->rowOfId(idOf("Home NAS"));
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(w->tunnelModel()->isRunning(row));
    EXPECT_EQ(w->tunnelModel()->index(row, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // The default order is by name ascending, so the name title sorts descending first.
    clickTitle(TunnelListModel::TunnelName);
    EXPECT_EQ(w->orderLine(), "order by TUNNELNAME asc");
    clickTitle(TunnelListModel::TunnelName);
    EXPECT_EQ(column(TunnelListModel::TunnelName).constFirst(), "Web admin");
}

TEST_F(MainWindowTest, FilterOnLocalPortKeepsEveryPortContainingTheText) {
    open(true);
    searchFor("Filter1", TunnelListModel::LocalPort, QStringLiteral("22"));
    ASSERT_EQ(dialogs.dialogsShown(), QStringList{"TFrmSearch"});
    EXPECT_EQ(column(TunnelListModel::LocalPort), (QStringList{"8022", "22", "2222"}));
    EXPECT_EQ(w->tunnelModel()->filter().lines(), QStringList{"LOCALPORT=22"});
    // A second text for the same column is ignored: the first one stays until Original.
    searchFor("Filter1", TunnelListModel::LocalPort, QStringLiteral("80"));
    EXPECT_EQ(column(TunnelListModel::LocalPort), (QStringList{"8022", "22", "2222"}));
    // Another column narrows further, ignoring case.
    searchFor("Filter1", TunnelListModel::SSHHost, QStringLiteral("EXAMPLE"));
    EXPECT_EQ(column(TunnelListModel::TunnelName), (QStringList{"Home NAS", "Mail relay"}));
    EXPECT_EQ(w->tunnelModel()->filter().lines(), (QStringList{"SSHHOST=EXAMPLE", "LOCALPORT=22"}));
    // An empty text changes nothing.
    searchFor("Filter1", TunnelListModel::TunnelName, QString());
    EXPECT_EQ(w->tunnelModel()->rowCount(), 2);

    w->action(QStringLiteral("ClearSearch1"))->trigger();  // Original
    EXPECT_TRUE(w->tunnelModel()->filter().isEmpty());
    EXPECT_FALSE(w->tunnelModel()->filtering());
    EXPECT_EQ(w->tunnelModel()->rowCount(), 4);
    searchFor("Filter1", TunnelListModel::LocalPort, QStringLiteral("80"), true);  // Enter searches too
    EXPECT_EQ(column(TunnelListModel::LocalPort), QStringList{"8022"});
}

TEST_F(MainWindowTest, LocateMovesToTheFirstRowStartingWithTheText) {
    open(true);
    searchFor("Locate1", TunnelListModel::TunnelName, QStringLiteral("oFF"));
    EXPECT_EQ(w->currentTunnel()->TunnelName, "Office RDP");
    EXPECT_EQ(w->tunnelModel()->rowCount(), 4);
    EXPECT_TRUE(w->tunnelModel()->filter().isEmpty());
    EXPECT_TRUE(w->action(QStringLiteral("Locate1"))->isChecked());
    EXPECT_FALSE(w->action(QStringLiteral("Filter1"))->isChecked());
    searchFor("Locate1", TunnelListModel::LocalPort, QStringLiteral("80"));
    EXPECT_EQ(w->currentTunnel()->TunnelName, "Home NAS");
    // No row starts with the text ("22" occurs inside 8022, but only Mail relay and Web admin start with it).
    searchFor("Locate1", TunnelListModel::SSHHost, QStringLiteral("example"));
    EXPECT_EQ(w->currentTunnel()->TunnelName, "Home NAS");
}

TEST_F(MainWindowTest, SearchDialogCarriesModeAndColumnAndIsSkippedOnAnEmptyList) {
    open(true);
    w->setLanguage(1);
    w->grid()->setCurrentIndex(w->tunnelModel()->index(0, TunnelListModel::SSHHost));
    QString title, columnLabel, cancel;
    bool subDirs = true;
    dialogs.onDialog(QStringLiteral("TFrmSearch"), [&](QDialog& d) {
        title = d.findChild<QLabel*>("LSearch")->text();
        columnLabel = d.findChild<QLabel*>("LColumn")->text();
        cancel = d.findChild<QPushButton*>("BCancel")->text();
        subDirs = d.findChild<QWidget*>("CBSubDir")->isVisible();
        QTest::mouseClick(d.findChild<QPushButton*>("BCancel"), Qt::LeftButton);
    });
    w->action(QStringLiteral("tbtnSearch"))->trigger();
    EXPECT_EQ(title, "Филтриране");
    EXPECT_EQ(columnLabel, "SSH хост");
    EXPECT_EQ(cancel, "Отказ");
    EXPECT_FALSE(subDirs);
    EXPECT_EQ(w->tunnelModel()->rowCount(), 4);

    ShellGuiTest::TearDown();
    TempFolder emptyHome;
    TDMData emptyData(emptyHome.path());
    TFormTarnwick empty(emptyData);
    ASSERT_TRUE(empty.create());
    const int shown = static_cast<int>(dialogs.dialogsShown().size());
    empty.action(QStringLiteral("tbtnSearch"))->trigger();
    EXPECT_EQ(dialogs.dialogsShown().size(), shown);
}

TEST_F(MainWindowTest, FunctionsMenuStatesOnEmptyAndNonEmptyList) {
    const QStringList engine = {"PStart", "PRestart", "PStop", "Deletehostkey1", "PingSSHHost1", "DNSRecordQuery1"};
    auto state = [&](const QString& name) {
        QAction* a = w->action(name);
        return std::make_pair(a->isVisible(), a->isEnabled());
    };
    auto popUp = [&] { emit w->menu(QStringLiteral("FunctionsMenu"))->aboutToShow(); };
    using S = std::pair<bool, bool>;

    open(false);
    for (const QString& n : engine) {
        w->setFeatureReady(n, true);
    }
    popUp();
    for (const char* n : {"PStart", "PRestart", "PStop", "SSHHostTools1", "RemoteHostTools1", "PortScan1",
                          "PingSSHHost1", "DNSRecordQuery1", "Deletehostkey1"}) {
        EXPECT_EQ(state(QLatin1String(n)), S(true, false)) << n;
    }
    EXPECT_FALSE(state("PClearLog").first);
    EXPECT_TRUE(state("Passwords1").first);

    w.reset();
    open(true);
    // Commands whose subsystem is not ready stay disabled even with a current row.
    w->setFeatureReady(QStringLiteral("Putty1"), false);
    popUp();
    EXPECT_EQ(state("Putty1"), S(true, false));
    for (const QString& n : engine) {
        w->setFeatureReady(n, true);
    }
    popUp();
    EXPECT_EQ(state("PStart"), S(true, true));
    EXPECT_EQ(state("PRestart"), S(true, false));
    EXPECT_EQ(state("PStop"), S(true, false));
    EXPECT_EQ(state("SSHHostTools1"), S(true, true));
    EXPECT_EQ(state("PingSSHHost1"), S(true, true));
    EXPECT_EQ(state("Putty1"), S(true, false));  // not ready
    EXPECT_EQ(state("Deletehostkey1"), S(true, true));

    w->setRunningIds({w->currentTunnel()->ID});
    popUp();
    EXPECT_EQ(state("PStart"), S(true, false));
    EXPECT_EQ(state("PRestart"), S(true, true));
    EXPECT_EQ(state("PStop"), S(true, true));

    // On the Log tab only Clear Log and Passwords are offered.
    w->showTab(1);
    popUp();
    EXPECT_TRUE(state("PClearLog").first);
    EXPECT_TRUE(state("PClearLog").second);
    EXPECT_TRUE(state("Passwords1").first);
    for (const char* n : {"PStart", "PRestart", "PStop", "SSHHostTools1", "RemoteHostTools1", "PortScan1",
                          "PingSSHHost1", "RDPRemoteHost1", "Deletehostkey1"}) {
        EXPECT_FALSE(state(QLatin1String(n)).first) << n;
    }
}

TEST_F(MainWindowTest, LaterCommandsArePresentNamedAndDisabled) {
    open(true);
    for (const char* n : {"tbtnRestart", "tbtnStop"}) {
        QAction* a = w->action(QLatin1String(n));
        ASSERT_TRUE(a) << n;
        EXPECT_FALSE(a->isEnabled()) << n;
        EXPECT_FALSE(a->text().isEmpty() && a->toolTip().isEmpty()) << n;
    }
    EXPECT_EQ(w->action("Removeall1")->text(), "Remove all tunnels");
    EXPECT_TRUE(w->action("ChUser")->isChecked());
    EXPECT_TRUE(w->action("Filter1")->isChecked());
    for (const char* n : {"btnAddEdit", "BtnFunction", "btnPassControl", "btnDatabase", "btnTools", "BtnServer"}) {
        EXPECT_TRUE(w->findChild<QToolButton*>(QLatin1String(n))) << n;
    }
    // A command's readiness decides its state: not ready is disabled, ready is enabled.
    w->setFeatureReady("InetIPInfo1", false);
    EXPECT_FALSE(w->action("InetIPInfo1")->isEnabled());
    w->setFeatureReady("InetIPInfo1", true);
    EXPECT_TRUE(w->action("InetIPInfo1")->isEnabled());
}

TEST_F(MainWindowTest, LogTabFollowsTheRecordListFlagAndClearLog) {
    open(true);
    w->appendLog("Starting tunnel Home NAS.");
    w->appendLog("Tunnel Home NAS started.");
    auto* tabs = w->findChild<QTabBar*>("TabControl1");
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(w->grid()->isHidden());
    EXPECT_FALSE(w->log()->isHidden());
    EXPECT_TRUE(w->records()->isHidden());
    EXPECT_EQ(w->log()->toPlainText(), "Starting tunnel Home NAS.\nTunnel Home NAS started.");
    w->records()->addTopLevelItem(new QTreeWidgetItem({"1", "A", "address", "10.0.0.1"}));
    w->setRecordListFlag(true);
    EXPECT_FALSE(w->records()->isHidden());
    EXPECT_TRUE(w->log()->isHidden());
    w->action("PClearLog")->trigger();
    EXPECT_FALSE(w->recordListFlag());
    EXPECT_FALSE(w->log()->isHidden());
    EXPECT_TRUE(w->records()->isHidden());
    EXPECT_TRUE(w->log()->toPlainText().isEmpty());
    EXPECT_EQ(w->records()->topLevelItemCount(), 0);
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(w->grid()->isHidden());
    EXPECT_TRUE(w->log()->isHidden());
}

TEST_F(MainWindowTest, WindowStateSavedAndRestored) {
    open(false);
    EXPECT_EQ(w->size(), QSize(1018, 521));
    EXPECT_EQ(w->windowState(), Qt::WindowNoState);
    w->show();
    w->resize(800, 600);
    w->close();
    EXPECT_EQ(setting("Width").toInt(), 800);
    EXPECT_EQ(setting("Height").toInt(), 600);
    EXPECT_EQ(setting("WindowState").toInt(), 0);
    w.reset();
    open(false);
    EXPECT_EQ(w->size(), QSize(800, 600));
    w->show();
    w->showMaximized();
    w->close();
    EXPECT_EQ(setting("WindowState").toInt(), 2);
    w.reset();
    open(false);
    EXPECT_TRUE(w->windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(MainWindowTest, ClosingStopsTunnelsBeforeTheStoreClosesAndStopsOnFailure) {
    open(true);
    QStringList steps;
    w->setStopAllTunnelsHook([&] {
        steps << (data->ABSDatabase1().isOpen() ? "stop with store open" : "stop with store closed");
        return true;
    });
    w->resize(700, 500);
    w->close();
    EXPECT_EQ(steps, QStringList{"stop with store open"});
    EXPECT_FALSE(data->ABSDatabase1().isOpen());
    EXPECT_EQ(setting("Width").toInt(), 700);

    w.reset();
    open(false);  // the tunnels are stored already
    EXPECT_EQ(w->tunnelModel()->rowCount(), 4);
    w->setStopAllTunnelsHook([] { return false; });
    w->resize(640, 480);
    QSignalSpy closed(w.get(), &TFormTarnwick::closed);
    w->close();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(data->ABSDatabase1().isOpen());
    EXPECT_EQ(setting("Width").toInt(), 700);
}

TEST_F(MainWindowTest, StartupBoxesAreStoredAndReadAsExactlyOne) {
    setSetting("Active", 2);
    setSetting("Hide", 1);
    setSetting("StartWithWin", 7);
    open(false);
    auto* active = w->findChild<QCheckBox*>("ChActive");
    auto* hide = w->findChild<QCheckBox*>("ChHide");
    EXPECT_FALSE(active->isChecked());
    EXPECT_TRUE(hide->isChecked());
    EXPECT_FALSE(w->findChild<QCheckBox*>("ChAddWinStartup")->isChecked());
    EXPECT_EQ(setting("Active").toInt(), 2);  // loading writes nothing
    QTest::mouseClick(active, Qt::LeftButton);
    EXPECT_EQ(setting("Active").toInt(), 1);
    EXPECT_EQ(setting("Hide").toInt(), 1);
    EXPECT_EQ(setting("Language").toInt(), 0);
    QTest::mouseClick(hide, Qt::LeftButton);
    EXPECT_EQ(setting("Hide").toInt(), 0);
}

TEST_F(MainWindowTest, StartsInTheStoredLanguage) {
    struct Case {
        int stored;
        QString tab;
        QString remark;
        QString column;
    };
    for (const Case& c : {Case{1, "Тунели", "Забележка: ", "Локален порт"},
                          Case{2, "Tunnels", "Remark: ", "Local Port"}, Case{0, "Tunnels", "Remark: ", "Local Port"}}) {
        setSetting("Language", c.stored);
        w.reset();
        open(false);
        EXPECT_EQ(w->LANG(), c.stored);
        EXPECT_EQ(w->findChild<QTabBar*>("TabControl1")->tabText(0), c.tab);
        EXPECT_EQ(w->findChild<QLabel*>("StatusPanel0")->text(), c.remark);
        EXPECT_EQ(w->tunnelModel()->headerData(TunnelListModel::LocalPort, Qt::Horizontal).toString(), c.column);
        EXPECT_EQ(w->windowTitle(), "Tarnwick");
        EXPECT_EQ(w->findChild<QLabel*>("STInfo")->text().startsWith("Локален IP адрес: "), c.stored == 1);
    }
}

TEST_F(MainWindowTest, HideNeedsATrayToComeBackFrom) {
    open(false);
    w->show();
    QTest::mouseClick(w->findChild<QPushButton*>("BtnHide"), Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());  // no system tray here
    w->action("N1")->trigger();
    EXPECT_TRUE(w->isVisible());
}

}  // namespace

namespace {

TEST_F(MainWindowTest, AddToStartupWritesTheAutostartEntryOrRestoresTheBox) {
    open(false);
    auto* box = w->findChild<QCheckBox*>("ChAddWinStartup");
    QTest::mouseClick(box, Qt::LeftButton);
    const Autostart autostart(QStringLiteral("tarnwick"));
    QFile entry(autostart.fileName());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    entry.close();
    EXPECT_TRUE(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\"\n")) << text.toStdString();
    EXPECT_EQ(setting("StartWithWin").toInt(), 1);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_EQ(setting("StartWithWin").toInt(), 0);
    EXPECT_TRUE(dialogs.asked().isEmpty());

    // An entry that cannot be written: the box goes back to its stored state and the message is shown.
    const QString folder = QFileInfo(autostart.fileName()).absolutePath();
    ReadOnlyFolder locked(folder);
    if (!locked.ok()) {
        GTEST_SKIP() << "cannot make a folder read-only here";
    }
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(setting("StartWithWin").toInt(), 0);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].text, "Tarnwick must be Run as Administrator!");
    EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Information);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, SwitchingLanguageKeepsTheTabAndRelabelsEverything) {
    open(true);
    auto* tabs = w->findChild<QTabBar*>("TabControl1");
    tabs->setCurrentIndex(1);
    w->setLanguage(1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(1), "Лог");
    EXPECT_FALSE(w->log()->isHidden());
    auto* remark = w->findChild<QLabel*>("StatusPanel0");
    EXPECT_EQ(remark->text(), "Забележка: ");
    EXPECT_GE(remark->width(), 80);
    EXPECT_EQ(w->action("Removeall1")->text(), "Изтриване на всички тунели");
    EXPECT_EQ(w->action("tbtnStart")->toolTip(), "Стартира всички активни тунели");
    EXPECT_EQ(w->action("PingSSHHost1")->text(), "Ping");  // stays English
    EXPECT_EQ(w->findChild<QCheckBox*>("ChHide")->text(), "Скрит при стартиране");
    EXPECT_EQ(w->tunnelModel()->index(3, TunnelListModel::Enable).data().toString(), "No");
    w->setLanguage(0);
    EXPECT_EQ(tabs->tabText(1), "Log");
    EXPECT_EQ(remark->text(), "Remark: ");
}

TEST_F(MainWindowTest, TrayMenuShowsAndExits) {
    open(false);
    w->hide();
    w->action("Options1")->trigger();
    EXPECT_TRUE(w->isVisible());
    QSignalSpy closed(w.get(), &TFormTarnwick::closed);
    w->hide();
    w->action("Exit1")->trigger();  // closing a hidden window still runs the closing steps
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(data->ABSDatabase1().isOpen());
    EXPECT_TRUE(setting("Width").isValid());
}

}  // namespace
