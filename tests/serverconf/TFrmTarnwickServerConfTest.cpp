#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "FakeServiceControl.h"
#include "ScriptedDialogs.h"
#include "Scripts.h"
#include "ServerConfPaths.h"
#include "TFrmTarnwickServerConf.h"
#include "TempFolder.h"

using State = ServiceControl::State;

namespace {

const QString kStartFailed = QStringLiteral("Failed to start TarnwickServerMng service!\nCheck if it is installed!");

class ServerConfWindow : public ::testing::Test {
protected:
    void SetUp() override { iniPath = dir.file(QStringLiteral("TarnwickServer.ini")); }

    void open() {
        window = std::make_unique<TFrmTarnwickServerConf>(services, dir.path());
        window->show();
    }
    template <typename T>
    T* find(const QString& name) {
        T* child = window->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    void click(const QString& name) { find<QPushButton>(name)->click(); }
    QLineEdit* path() { return find<QLineEdit>(QStringLiteral("EdPATH")); }
    QLineEdit* port() { return find<QLineEdit>(QStringLiteral("EDDSPORT")); }
    void showServiceTab() {
        auto* pages = find<QTabWidget>(QStringLiteral("PageControl1"));
        pages->setCurrentWidget(find<QWidget>(QStringLiteral("tsService")));
    }
    // The index of the checked status item, -1 when none is.
    int statusIndex() {
        for (int i = 0; i < 7; ++i) {
            if (find<QRadioButton>(QStringLiteral("rgServiceStatus_%1").arg(i))->isChecked()) {
                return i;
            }
        }
        return -1;
    }
    void writeIni(const QByteArray& content) {
        QFile f(iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    TempFolder dir;
    QString iniPath;
    ScriptedDialogs dialogs;
    FakeServiceControl services;
    std::unique_ptr<TFrmTarnwickServerConf> window;
};

}  // namespace

TEST_F(ServerConfWindow, WithoutIniShowsDefaultsAndSaveCreatesBothSections) {
    open();
    EXPECT_EQ(find<QLabel>(QStringLiteral("STIniFile"))->text(), QStringLiteral("INI файл: ") + iniPath);
    EXPECT_EQ(path()->text(), ServerConfPaths::defaultDatabasePath());
    EXPECT_EQ(port()->text(), QStringLiteral("21200"));

    click(QStringLiteral("BApply"));
    ASSERT_EQ(dialogs.asked().size(), 2);
    const ScriptedDialogs::Asked& question = dialogs.asked()[0];
    EXPECT_EQ(question.kind, Dialogs::Kind::Warning);
    EXPECT_EQ(question.text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(question.buttons, Dialogs::Buttons(Dialogs::Yes) | Dialogs::No);
    EXPECT_EQ(question.defaultButton, Dialogs::Yes);
    EXPECT_EQ(dialogs.asked()[1].kind, Dialogs::Kind::Information);
    EXPECT_EQ(dialogs.asked()[1].text, QStringLiteral("Changes saved successfully."));
    EXPECT_EQ(
        readFile(iniPath),
        ("[DATABASEPATH]\nPATH=" + ServerConfPaths::defaultDatabasePath() + "\n\n[SERVER]\nDSPORT=21200\nTLS=1\n").toUtf8());
}

// The INI file and log in the server's home, the program beside the configurator; TLS shown and edited.
TEST_F(ServerConfWindow, HomeFolderAndTlsSettings) {
    TempFolder home;
    const QString homeIni = home.file(QStringLiteral("TarnwickServer.ini"));
    {
        QFile f(homeIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SERVER]\nDSPORT=21300\nTLS=1\nTLSKEY=/etc/t/server.key\n");
    }
    window = std::make_unique<TFrmTarnwickServerConf>(services, dir.path(), home.path());
    window->show();
    EXPECT_EQ(window->currentIniPath(), homeIni);
    EXPECT_EQ(window->serverProgramPath(), dir.file(QStringLiteral("TarnwickServer")));
    EXPECT_EQ(port()->text(), QStringLiteral("21300"));
    auto* tls = find<QCheckBox>(QStringLiteral("CBTLS"));
    auto* cert = find<QLineEdit>(QStringLiteral("EdTLSCERT"));
    auto* key = find<QLineEdit>(QStringLiteral("EdTLSKEY"));
    EXPECT_TRUE(tls->isChecked());
    EXPECT_EQ(cert->text(), QString());
    EXPECT_EQ(key->text(), QStringLiteral("/etc/t/server.key"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("STCertificate"))->text(),
              QStringLiteral("No certificate yet: the server makes a self-signed one on its first start with TLS."));

    // Edited and saved; "Default INI file" turns TLS on again with the server's own files.
    tls->setChecked(false);
    EXPECT_FALSE(cert->isEnabled());
    cert->setText(QStringLiteral("my.crt"));
    key->clear();
    click(QStringLiteral("BApply"));
    EXPECT_EQ(readFile(homeIni), QByteArray("[SERVER]\nDSPORT=21300\nTLS=0\nTLSKEY=\nTLSCERT=my.crt\n\n[DATABASEPATH]\nPATH=") +
                                     ServerConfPaths::defaultDatabasePath().toUtf8() + "\n");
    click(QStringLiteral("BDefault"));
    EXPECT_TRUE(tls->isChecked());
    EXPECT_TRUE(cert->text().isEmpty() && key->text().isEmpty());
    EXPECT_FALSE(QFile::exists(iniPath)) << "nothing is written beside the program";

    // The stopped server's last error comes from the log in its home.
    {
        QFile log(home.file(QStringLiteral("TarnwickServer.log")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("2026-01-01 10:00:00\tError! Cannot read the TLS key\n");
    }
    services.state = State::Stopped;
    showServiceTab();
    EXPECT_TRUE(find<QLabel>(QStringLiteral("LLastError"))->text().contains(QStringLiteral("Cannot read the TLS key")));
}

TEST_F(ServerConfWindow, PortRule) {
    writeIni("[DATABASEPATH]\nPATH=/srv/tarnwick.abs\n[SERVER]\nDSPORT=21200\n");
    open();
    const QList<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("65535"), "DSPORT=65535"}, {QStringLiteral("65536"), QByteArray()},
        {QStringLiteral("0"), QByteArray()},       {QString(), QByteArray()},
        {QStringLiteral("00001"), "DSPORT=1"},
    };
    for (const auto& [text, written] : cases) {
        const QByteArray before = readFile(iniPath);
        dialogs.clear();
        port()->setText(text);
        path()->setFocus();
        click(QStringLiteral("BApply"));
        ASSERT_EQ(dialogs.asked().size(), 2) << text.toStdString();
        if (written.isEmpty()) {
            EXPECT_EQ(dialogs.asked()[1].kind, Dialogs::Kind::Error);
            EXPECT_EQ(dialogs.asked()[1].text, QStringLiteral("Invalid port.")) << text.toStdString();
            EXPECT_EQ(window->focusWidget(), port());
            EXPECT_EQ(readFile(iniPath), before) << text.toStdString();
        } else {
            EXPECT_EQ(dialogs.asked()[1].text, QStringLiteral("Changes saved successfully."));
            EXPECT_TRUE(readFile(iniPath).contains(QByteArray(written + "\n"))) << text.toStdString();
        }
    }
}

TEST_F(ServerConfWindow, NothingIsWrittenWithoutAYesToSave) {
    const QByteArray content = "[DATABASEPATH]\nPATH=/srv/tarnwick.abs\n[SERVER]\nDSPORT=4000\n";
    writeIni(content);
    open();
    EXPECT_EQ(path()->text(), QStringLiteral("/srv/tarnwick.abs"));
    EXPECT_EQ(port()->text(), QStringLiteral("4000"));
    click(QStringLiteral("BDefault"));
    EXPECT_EQ(path()->text(), ServerConfPaths::defaultDatabasePath());
    EXPECT_EQ(port()->text(), QStringLiteral("21200"));
    dialogs.answer(Dialogs::No);
    click(QStringLiteral("BApply"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Are you sure?")});
    window->close();
    window.reset();
    EXPECT_EQ(readFile(iniPath), content);
}

TEST_F(ServerConfWindow, SaveKeepsOtherKeysAndComments) {
    writeIni(
        "; TarnwickServer\r\n[DATABASEPATH]\r\nPATH=/old.abs\r\nPASSWORD=x\r\n\r\n[SERVER]\r\nBINDADDRESS=127.0.0.1\r\n"
        "DSPORT=1\r\nMAXREQUESTBYTES=1000\r\n");
    open();
    path()->setText(QStringLiteral("/data/tarnwick.abs"));
    port()->setText(QStringLiteral("21201"));
    click(QStringLiteral("BApply"));
    EXPECT_EQ(
        readFile(iniPath),
        QByteArray("; TarnwickServer\r\n[DATABASEPATH]\r\nPATH=/data/tarnwick.abs\r\nPASSWORD=x\r\n\r\n[SERVER]\r\n"
                   "BINDADDRESS=127.0.0.1\r\nDSPORT=21201\r\nMAXREQUESTBYTES=1000\r\n"));
}

TEST_F(ServerConfWindow, OpenIniFileAndPickDatabase) {
    const QString other = dir.file(QStringLiteral("other.ini"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SERVER]\nDSPORT=3000\n");
    f.close();
    open();
    dialogs.answerFile(other);
    click(QStringLiteral("BOpen"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("STIniFile"))->text(), QStringLiteral("INI file: ") + other);
    EXPECT_EQ(window->currentIniPath(), other);
    EXPECT_EQ(port()->text(), QStringLiteral("3000"));
    EXPECT_EQ(path()->text(), ServerConfPaths::defaultDatabasePath());

    dialogs.answerFile(dir.file(QStringLiteral("picked.abs")));
    click(QStringLiteral("BDir"));
    EXPECT_EQ(path()->text(), dir.file(QStringLiteral("picked.abs")));
    click(QStringLiteral("BDir"));  // cancelled: the field stays
    EXPECT_EQ(path()->text(), dir.file(QStringLiteral("picked.abs")));

    click(QStringLiteral("BApply"));
    EXPECT_EQ(
        readFile(other),
        ("[SERVER]\nDSPORT=3000\n\n[DATABASEPATH]\nPATH=" + dir.file(QStringLiteral("picked.abs")) + "\n").toUtf8());
    EXPECT_FALSE(QFile::exists(iniPath));
}

TEST_F(ServerConfWindow, PathMenuOpensTheFolder) {
    open();
    QList<QUrl> opened;
    window->setFolderOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    path()->setText(dir.file(QStringLiteral("db/tarnwick.abs")));
    auto* menu = find<QMenu>(QStringLiteral("PopupMenu1"));
    emit path()->customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(find<QAction>(QStringLiteral("OpenfolderinExplorer1"))->isEnabled());
    find<QAction>(QStringLiteral("OpenfolderinExplorer1"))->trigger();
    menu->close();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.path() + QStringLiteral("db")));

    path()->clear();
    emit path()->customContextMenuRequested(QPoint(2, 2));
    for (const char* name : {"Cut1", "Copy1", "SelectALL1", "OpenfolderinExplorer1"}) {
        EXPECT_FALSE(find<QAction>(QString::fromLatin1(name))->isEnabled()) << name;
    }
    EXPECT_TRUE(find<QAction>(QStringLiteral("Paste1"))->isEnabled());
    menu->close();
}

TEST_F(ServerConfWindow, StatusFollowsTheServiceAndClicksSnapBack) {
    services.state = State::Running;
    open();
    EXPECT_EQ(find<QGroupBox>(QStringLiteral("rgServiceStatus"))->title(),
              QStringLiteral("      TarnwickServerMng сървис състояние      "));
    EXPECT_EQ(statusIndex(), -1);
    showServiceTab();
    EXPECT_EQ(statusIndex(), 3);
    EXPECT_EQ(find<QRadioButton>(QStringLiteral("rgServiceStatus_6"))->text(),
              QStringLiteral("TarnwickServerMng service is paused."));

    QTest::mouseClick(find<QRadioButton>(QStringLiteral("rgServiceStatus_0")), Qt::LeftButton);
    EXPECT_EQ(statusIndex(), 3);

    services.state = State::Paused;
    click(QStringLiteral("BRefresh"));
    EXPECT_EQ(statusIndex(), 6);

    // Not installed any more: the status cannot be read, the selection stays, also after a click.
    services.installed = false;
    QTest::mouseClick(find<QRadioButton>(QStringLiteral("rgServiceStatus_1")), Qt::LeftButton);
    EXPECT_EQ(statusIndex(), 6);
    EXPECT_TRUE(dialogs.asked().isEmpty());

    // No service manager at all: no selection.
    services.reachable = false;
    click(QStringLiteral("BRefresh"));
    EXPECT_EQ(statusIndex(), -1);
}

TEST_F(ServerConfWindow, StartAndStop) {
    services.state = State::Stopped;
    open();
    showServiceTab();
    click(QStringLiteral("BStartSrv"));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(statusIndex(), 3);
    click(QStringLiteral("BStopSrv"));
    EXPECT_EQ(statusIndex(), 0);

    services.state = State::Running;
    click(QStringLiteral("BRefresh"));
    services.installed = false;
    click(QStringLiteral("BStartSrv"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.asked()[0].text, kStartFailed);
    EXPECT_EQ(statusIndex(), 3);
    click(QStringLiteral("BStopSrv"));
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Failed to stop TarnwickServerMng service!\nCheck if it is installed!"));
    EXPECT_EQ(statusIndex(), 3);
    EXPECT_EQ(services.calls.filter(QStringLiteral("start ")).size(), 2);
    EXPECT_TRUE(services.calls.contains(QStringLiteral("start TarnwickServerMng")));
}

TEST_F(ServerConfWindow, InstallWithoutTheServerProgram) {
    open();
    services.calls.clear();
    click(QStringLiteral("BInstall"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Error: The specified file was not found.\n") + dir.path() +
                                           QStringLiteral("TarnwickServer /install"));
    EXPECT_EQ(services.calls, QStringList{QStringLiteral("status TarnwickServerMng")});
    click(QStringLiteral("BUninstall"));
    EXPECT_TRUE(dialogs.texts().last().endsWith(QStringLiteral("TarnwickServer /uninstall")));
}

TEST_F(ServerConfWindow, InstallAndUninstallRunTheServerProgram) {
    const QString log = dir.file(QStringLiteral("runs"));
    ASSERT_TRUE(writeScript(dir.file(QStringLiteral("TarnwickServer")), "echo \"$*\" >> \"$(dirname \"$0\")/runs\"\n"));
    open();
    click(QStringLiteral("BInstall"));
    ASSERT_TRUE(waitUntil([&] { return readFile(log) == "/install\n"; }));
    click(QStringLiteral("BUninstall"));
    ASSERT_TRUE(waitUntil([&] { return readFile(log) == "/install\n/uninstall\n"; }));
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_F(ServerConfWindow, WindowStaysLiveWhileTheServiceManagerAnswers) {
    services.state = State::Running;
    open();
    showServiceTab();
    EXPECT_EQ(statusIndex(), 3);
    services.deferred = true;
    services.installed = false;
    click(QStringLiteral("BStartSrv"));
    EXPECT_TRUE(services.hasPending());
    EXPECT_TRUE(dialogs.asked().isEmpty());
    for (const char* name : {"BStartSrv", "BStopSrv", "BRefresh", "BInstall", "BUninstall"}) {
        EXPECT_FALSE(find<QPushButton>(QString::fromLatin1(name))->isEnabled()) << name;
    }
    QTest::mouseClick(find<QRadioButton>(QStringLiteral("rgServiceStatus_0")), Qt::LeftButton);
    EXPECT_EQ(statusIndex(), 3);

    services.answerPending();
    EXPECT_EQ(dialogs.texts(), QStringList{kStartFailed});
    EXPECT_EQ(statusIndex(), 3);
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("BStartSrv"))->isEnabled());
    EXPECT_EQ(services.calls.last(), QStringLiteral("status TarnwickServerMng"));
}
