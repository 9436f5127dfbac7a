#include <QSettings>

#include "FilesGuiFixture.h"
#include "TarnwickStart.h"
#include "tarnwickf.h"

namespace {

// Tools → SFTP shows the log-in dialog; Tools → File Manager shows explorer mode on the data folder.
TEST_F(FilesGuiTest, TheToolsMenuOpensTheLogInDialogAndExplorerMode) {
    QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"))
        .setValue(QStringLiteral("IPInformationURL"), QStringLiteral("http://127.0.0.1:9"));
    TempFolder home;
    TarnwickStart start(home.path());
    ASSERT_TRUE(start.start({QStringLiteral("StartNoLogin")}));
    TFormTarnwick* main = start.mainWindow();
    for (const char* name : {"SFTP1", "FileExplorer1", "SFTPSSHHost1"}) {
        ASSERT_TRUE(main->action(QLatin1String(name))) << name;
        EXPECT_TRUE(main->featureReady(QLatin1String(name))) << name;
    }
    QString loginTitle;
    m_dialogs.onDialog(QStringLiteral("TFrmSFTPLogin"), [&](QDialog& d) { loginTitle = d.windowTitle(); });
    main->action(QStringLiteral("SFTP1"))->trigger();
    EXPECT_EQ(loginTitle, QStringLiteral("SFTP login"));

    QString folder;
    bool explorerMode = false;
    m_dialogs.onDialog(QStringLiteral("TFrmSFTP"), [&](QDialog& d) {
        auto& w = static_cast<TFrmSFTP&>(d);
        explorerMode = w.IsExplorer() && !w.remotePane()->isVisible();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.localPane()->model()->rowCount() > 0; }, 10000));
        folder = w.GetLocalRootDir();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("File Manager"));
    });
    main->action(QStringLiteral("FileExplorer1"))->trigger();
    EXPECT_TRUE(explorerMode);
    EXPECT_EQ(folder, start.data().MYAPPPATH());
    EXPECT_EQ(m_dialogs.dialogsShown(), QStringList({"TFrmSFTPLogin", "TFrmSFTP"}));
}

}  // namespace
