// The port scanner window, driven through its controls against real listeners on 127.0.0.1.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

#include "Clock.h"
#include "FileDateStamp.h"
#include "Launchers.h"
#include "OpenPortsModel.h"
#include "PortScanHistory.h"
#include "ScriptedDialogs.h"
#include "TFrmPortScan.h"
#include "TempFolder.h"
#include "ToolsSettings.h"
#include "Translations.h"

namespace {

// Records the file name the save dialog proposes.
class SaveDialogs : public ScriptedDialogs {
public:
    QString proposed;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter) override {
        proposed = file;
        return ScriptedDialogs::saveFileName(parent, caption, file, filter);
    }
};

// Takes the addresses the window opens.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl& url) { urls << url; }
};

class TFrmPortScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).clear();
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        QTcpServer spare;
        ASSERT_TRUE(spare.listen(QHostAddress::LocalHost, 0));
        closed = spare.serverPort();
    }

    void open() {
        w = std::make_unique<TFrmPortScan>(tmp.path());
        w->show();
    }
    template <typename T>
    T* find(const char* name) const {
        T* child = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QAction* action(const char* name) const { return find<QAction>(name); }
    QStringList lines() const { return find<QTextEdit>("RichResult")->toPlainText().split(QLatin1Char('\n')); }
    void portList(const QString& list, const QString& host = QStringLiteral("127.0.0.1")) {
        find<QLineEdit>("EdHost")->setText(host);
        find<QCheckBox>("CBPortList")->setChecked(true);
        find<QLineEdit>("PortList")->setText(list);
    }
    // Clicks Scan and waits for the end of the scan.
    void scan() {
        find<QPushButton>("BtnScan")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->scanning(); }, 60000));
    }
    QList<PortScanHistoryRow> historyRows() {
        QList<PortScanHistoryRow> rows;
        EXPECT_TRUE(w->history().rows(rows));
        return rows;
    }

    TempFolder tmp;
    SaveDialogs dialogs;
    QTcpServer listener;
    int closed = 0;
    std::unique_ptr<TFrmPortScan> w;
};

// A scan runs while the window stays live, writes the open port in red and bold, fills the table and the
// status bar, and a repeated identical scan keeps one history row.
TEST_F(TFrmPortScanTest, ScanWritesOpenPortsAndKeepsOneHistoryRow) {
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Port Scan"));
    EXPECT_EQ(find<QLineEdit>("EdHost")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(find<QWidget>("PanelHistory")->isVisible());
    EXPECT_FALSE(find<QWidget>("PanelDialog")->isVisible());
    const int open = listener.serverPort();
    portList(QStringLiteral("%1,%2").arg(closed).arg(open));

    find<QPushButton>("BtnScan")->click();
    // The click returned before the scan ended: the progress panel and Stop are up, the criteria wait.
    EXPECT_TRUE(find<QWidget>("PanelDialog")->isVisible());
    EXPECT_TRUE(find<QPushButton>("BtnStop")->isEnabled());
    EXPECT_FALSE(find<QWidget>("PanelCrit")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("SBSettings")->isEnabled());
    EXPECT_FALSE(find<QProgressBar>("ProgressIP")->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->scanning(); }, 60000));
    EXPECT_FALSE(find<QWidget>("PanelDialog")->isVisible());
    EXPECT_TRUE(find<QWidget>("PanelCrit")->isEnabled());
    EXPECT_TRUE(find<QToolButton>("SBSettings")->isEnabled());

    QStringList text = lines();
    EXPECT_TRUE(text.takeLast().startsWith(QStringLiteral("Scan time: ")));
    EXPECT_EQ(text, (QStringList{QStringLiteral("Scan port list: %1,%2").arg(closed).arg(open), "",
                                 "Scan 127.0.0.1", QStringLiteral("Port %1 is closed.").arg(closed),
                                 QStringLiteral("Port %1 is openned.").arg(open), "", "Scan completed"}));
    // Only the open line is red and bold.
    for (QTextBlock b = find<QTextEdit>("RichResult")->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty()) {
            continue;
        }
        const QTextCharFormat f = b.begin().fragment().charFormat();
        const bool red = f.foreground().color() == QColor(Qt::red) && f.fontWeight() == QFont::Bold;
        EXPECT_EQ(red, b.text().endsWith(QStringLiteral("openned."))) << b.text().toStdString();
    }
    ASSERT_EQ(w->TableIPPORT()->rowCount(), 1);
    EXPECT_EQ(w->TableIPPORT()->row(0).host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w->TableIPPORT()->row(0).port, open);
    EXPECT_TRUE(action("Browse1")->isVisible());
    EXPECT_EQ(find<QLabel>("StatusPanel1")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(find<QLabel>("StatusPanel3")->text(), QString::number(open));

    scan();
    ASSERT_EQ(historyRows().size(), 1);
    EXPECT_EQ(historyRows()[0],
              (PortScanHistoryRow{"127.0.0.1", 1, 1, false, true, QStringLiteral("%1,%2").arg(closed).arg(open)}));
}

// Wrong criteria: the error, the focus on the field, and nothing scanned or stored.
TEST_F(TFrmPortScanTest, WrongCriteriaAreRefused) {
    open();
    struct Case {
        const char* host;
        const char* list;
        const char* error;
        const char* focus;
    };
    const Case cases[] = {
        {"bad host", "22", "Enter valid Host!", "EdHost"},
        {"127.0.0.1", "22,80,abc", nullptr, "PortList"},
        {"127.0.0.1", "", nullptr, "PortList"},
        {"127.0.0.1", "65536", nullptr, "PortList"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        find<QWidget>("BtnScan")->setFocus();
        portList(QString::fromUtf8(c.list), QString::fromUtf8(c.host));
        find<QPushButton>("BtnScan")->click();
        EXPECT_FALSE(w->scanning()) << c.host << " " << c.list;
        ASSERT_EQ(dialogs.asked().size(), 1) << c.list;
        EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.asked()[0].text,
                  c.error ? QString::fromUtf8(c.error) : PortScanPlan::portListError());
        EXPECT_EQ(w->focusWidget(), find<QWidget>(c.focus)) << c.list;
    }
    EXPECT_EQ(find<QTextEdit>("RichResult")->toPlainText(), QString());
    EXPECT_TRUE(historyRows().isEmpty());
}

// Stop in a single-host scan: "Scan Aborted" and the scan time at once, and the window ready again.
TEST_F(TFrmPortScanTest, StopWritesAbortedAndTheTime) {
    open();
    find<QSpinBox>("PortFrom")->setValue(1);
    find<QSpinBox>("PortTo")->setValue(65535);
    find<QPushButton>("BtnScan")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return find<QProgressBar>("ProgressScan")->value() > 0; }, 60000));
    ASSERT_TRUE(w->scanning());
    find<QPushButton>("BtnStop")->click();
    EXPECT_FALSE(w->scanning());
    const QStringList text = lines();
    EXPECT_TRUE(text.contains(QStringLiteral("Scan Aborted")));
    EXPECT_FALSE(text.contains(QStringLiteral("Scan completed")));
    EXPECT_TRUE(text.last().startsWith(QStringLiteral("Scan time: ")));
    EXPECT_FALSE(find<QWidget>("PanelDialog")->isVisible());
    EXPECT_TRUE(find<QPushButton>("BtnScan")->isEnabled());
}

// The settings window: the time-out field's limits, the four keys written, the scanner using them.
TEST_F(TFrmPortScanTest, SettingsTimeoutFieldAndIniFile) {
    open();
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"120000", true}, {"0", false}, {"120001", false}, {"abc", false}, {"", false}};
    for (const auto& [text, accepted] : cases) {
        dialogs.clear();
        int result = -1;
        dialogs.onDialog(QStringLiteral("TFrmSettings"), [&, text = text](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("FrmSettings"));
            d.findChild<QLineEdit*>(QStringLiteral("EDConnectTimeout"))->setText(QString::fromUtf8(text));
            d.findChild<QCheckBox*>(QStringLiteral("CBShowOnlyOpenPorts"))->setChecked(true);
            d.findChild<QSpinBox*>(QStringLiteral("EDParallelProbes"))->setValue(64);
            d.findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
            result = d.result();
        });
        find<QToolButton>("SBSettings")->click();
        EXPECT_EQ(result == QDialog::Accepted, accepted) << text;
        EXPECT_EQ(dialogs.texts().contains(QStringLiteral("Port scanning timeout is from 1 to 120000!")), !accepted)
            << text;
        if (accepted) {
            EXPECT_EQ(w->settings().ConnectTimeout, QByteArray(text).toInt());
        }
    }
    EXPECT_EQ(w->settings().ConnectTimeout, 120000);
    EXPECT_TRUE(w->settings().ShowOnlyOpenPorts);
    EXPECT_EQ(w->settings().ParallelProbes, 64);
    QFile ini(w->CurrAppINI());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[SETTINGS]\nSHOWONLYOPENPORTS=1\nSAVEHOSTHISTORY=1\nCONNECTTIMEOUT=120000\n"
                                        "PARALLELPROBES=64\n"));

    // Read again by the next window; only open ports are written now.
    open();
    EXPECT_EQ(w->settings().ParallelProbes, 64);
    portList(QStringLiteral("%1,%2").arg(closed).arg(listener.serverPort()));
    scan();
    EXPECT_FALSE(lines().contains(QStringLiteral("Port %1 is closed.").arg(closed)));
    EXPECT_TRUE(lines().contains(QStringLiteral("Port %1 is openned.").arg(listener.serverPort())));

    // Clear host history asks first.
    ASSERT_EQ(historyRows().size(), 1);
    dialogs.clear();
    dialogs.answer(Dialogs::Yes);
    dialogs.onDialog(QStringLiteral("TFrmSettings"), [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("sbClearHostHistory"))->click();
        d.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
    });
    find<QToolButton>("SBSettings")->click();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Information);
    EXPECT_TRUE(historyRows().isEmpty());
}

// A "portscan.db3" that is not the history: said when the window opens, left as it is, and scans still run.
TEST_F(TFrmPortScanTest, ForeignHistoryFileIsLeftAlone) {
    const QString name = tmp.file(QStringLiteral("portscan.db3"));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("my own notes\n");
    }
    open();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs.asked()[0].text.contains(QStringLiteral("is not an SQLite database")));
    EXPECT_FALSE(find<QToolButton>("SBHistory")->isEnabled());
    portList(QString::number(listener.serverPort()));
    scan();
    EXPECT_TRUE(lines().contains(QStringLiteral("Scan completed")));
    EXPECT_EQ(dialogs.asked().size(), 1);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("my own notes\n"));
}

// The history overlay: shown over the result, Select copies a row back, Delete Row asks and deletes.
TEST_F(TFrmPortScanTest, HistorySelectAndDelete) {
    open();
    portList(QStringLiteral("1,2"));
    scan();
    find<QCheckBox>("CBKnow")->setChecked(true);  // unticks Port List
    EXPECT_FALSE(find<QCheckBox>("CBPortList")->isChecked());
    find<QLineEdit>("EdHost")->setText(QStringLiteral("localhost"));
    find<QCheckBox>("CBKnow")->setChecked(false);
    find<QSpinBox>("PortFrom")->setValue(7);
    find<QSpinBox>("PortTo")->setValue(7);
    scan();

    find<QToolButton>("SBHistory")->click();
    EXPECT_TRUE(find<QWidget>("PanelHistory")->isVisible());
    EXPECT_FALSE(find<QWidget>("RichResult")->isVisible());
    auto* grid = find<QTableView>("DBGHistory");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), QStringLiteral("Yes"));
    EXPECT_EQ(grid->model()->index(1, 4).data().toString(), QStringLiteral("No"));
    EXPECT_TRUE(action("Select1")->isVisible());
    EXPECT_FALSE(action("Browse2")->isVisible());

    grid->setCurrentIndex(grid->model()->index(0, 0));
    action("Select1")->trigger();
    EXPECT_FALSE(find<QWidget>("PanelHistory")->isVisible());
    EXPECT_TRUE(find<QWidget>("RichResult")->isVisible());
    EXPECT_EQ(find<QLineEdit>("EdHost")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(find<QCheckBox>("CBPortList")->isChecked());
    EXPECT_EQ(find<QLineEdit>("PortList")->text(), QStringLiteral("1,2"));

    find<QToolButton>("SBHistory")->click();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    dialogs.answer(Dialogs::No);
    action("DeleteRow1")->trigger();
    EXPECT_EQ(historyRows().size(), 2);
    for (int left = 1; left >= 0; --left) {
        grid->setCurrentIndex(grid->model()->index(0, 0));
        dialogs.answer(Dialogs::Yes);
        action("DeleteRow1")->trigger();
        EXPECT_EQ(historyRows().size(), left);
    }
    EXPECT_EQ(dialogs.texts(), QStringList(3, QStringLiteral("Are you sure?")));
    // The last row gone, the overlay goes and the window is usable again.
    EXPECT_FALSE(find<QWidget>("PanelHistory")->isVisible());
    EXPECT_TRUE(find<QWidget>("RichResult")->isVisible());
    EXPECT_TRUE(find<QToolButton>("SBSettings")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>("EdHost")->isEnabled());
}

// Saving the result, the table of open ports and its actions, the known-ports combo and the manual.
TEST_F(TFrmPortScanTest, SaveResultTableActionsAndHelp) {
    const FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    Clock::setCurrent(&clock);
    const auto restore = qScopeGuard([] { Clock::setCurrent(nullptr); });
    open();
    auto* combo = find<QComboBox>("CBKnownPorts");
    combo->setCurrentIndex(combo->findText(QStringLiteral("22   - SSH")));
    EXPECT_EQ(find<QSpinBox>("PortFrom")->value(), 22);
    EXPECT_EQ(find<QSpinBox>("PortTo")->value(), 22);
    combo->setCurrentIndex(0);
    EXPECT_EQ(find<QSpinBox>("PortFrom")->value(), 1);

    find<QToolButton>("SBSaveResult")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No scan result to save!")});
    const int open = listener.serverPort();
    portList(QString::number(open));
    scan();
    find<QLineEdit>("EdHost")->setText(QStringLiteral("  "));
    dialogs.clear();
    find<QToolButton>("SBSaveResult")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Host is empty!")});
    EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Warning);

    find<QLineEdit>("EdHost")->setText(QStringLiteral("127.0.0.1"));
    dialogs.clear();
    const QString file = tmp.file(QStringLiteral("result.scanlog"));
    dialogs.answerFile(file);
    action("SaveScanResult1")->trigger();
    EXPECT_EQ(dialogs.proposed, tmp.path() + QStringLiteral("127.0.0.1_") + FileDateStamp::text(clock.now()) +
                                    QStringLiteral("_.scanlog"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Result saved to file: \n\r") + file});
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), find<QTextEdit>("RichResult")->toPlainText() + QLatin1Char('\n'));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // The table view and the actions on its row: http and ftp addresses, and the Remote Desktop command.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("ftp"), &catcher, "open");
    const auto unset = qScopeGuard([] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("ftp"));
    });
    ToolsSettings::setRdpCommand(QStringLiteral("touch %1rdp-HOST-PORT").arg(tmp.path()));
    action("Browse1")->trigger();
    EXPECT_TRUE(find<QWidget>("PanelHistory")->isVisible());
    EXPECT_FALSE(action("DeleteRow1")->isVisible());
    auto* grid = find<QTableView>("DBGHistory");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Port Description"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    action("Browse2")->trigger();
    action("FTP1")->trigger();
    action("RemoteDesktop1")->trigger();
    EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(open)),
                                         QUrl(QStringLiteral("ftp://127.0.0.1:%1").arg(open))}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(tmp.file(QStringLiteral("rdp-127.0.0.1-%1").arg(open))); }, 20000));
    action("Hide1")->trigger();
    EXPECT_FALSE(find<QWidget>("PanelHistory")->isVisible());

    QString manual;
    dialogs.onDialog(QStringLiteral("TFrmHelp"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Help"));
        manual = d.findChild<QTextEdit*>()->toPlainText();
    });
    find<QToolButton>("SBHelp")->click();
    EXPECT_TRUE(manual.startsWith(QStringLiteral("Port Scan Manual\n \nHost is the system that will be scanned.")));
    EXPECT_TRUE(manual.endsWith(QStringLiteral("Scan known ports: Scan the most common TCP ports.")));
}

// Remote Desktop on a result row whose client cannot be started: the launcher's own reason in the interface
// language, the same text the main window's Remote Desktop shows, while the scanner's own texts stay English.
TEST_F(TFrmPortScanTest, RemoteDesktopFailureIsTheLaunchersReasonInTheInterfaceLanguage) {
    open();
    const int port = listener.serverPort();
    portList(QString::number(port));
    scan();
    action("Browse1")->trigger();
    auto* grid = find<QTableView>("DBGHistory");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    ToolsSettings::setRdpCommand(QStringLiteral("tarnwick-no-such-rdp-client /v:HOST:PORT"));
    const auto english = qScopeGuard([] { Translations::apply(0); });
    const struct {
        int language;
        QString text;
    } cases[] = {
        {0, QStringLiteral("Cannot start tarnwick-no-such-rdp-client: the program is not found.")},
        {1, QStringLiteral("Не може да се стартира tarnwick-no-such-rdp-client: програмата не е намерена.")},
    };
    for (const auto& c : cases) {
        Translations::apply(c.language);
        dialogs.clear();
        action("RemoteDesktop1")->trigger();
        EXPECT_EQ(dialogs.texts(), QStringList{c.text}) << c.language;
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Error);
        EXPECT_EQ(c.text, Launchers::start(Launchers::remoteDesktop(QStringLiteral("127.0.0.1"), port)).error());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Port Scan"));
        EXPECT_EQ(action("RemoteDesktop1")->text(), QStringLiteral("Remote Desktop"));
    }
}

}  // namespace

#include "TFrmPortScanTest.moc"
