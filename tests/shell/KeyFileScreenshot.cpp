// Shows the windows with a "Key file" row and the log-in questions, one after another, and saves a picture of
// the whole screen for each with ImageMagick's `import -window root`:
//   shell_keyfile_screenshot LANGUAGE(0|1) OUT_PREFIX
// OUT_PREFIX-editor.png (the tunnel editor), OUT_PREFIX-sftplogin.png (the SFTP log-in dialog),
// OUT_PREFIX-passphrase.png (a key file's passphrase after a wrong one), OUT_PREFIX-questions.png (a server's
// own questions). Run it under an X server (xvfb-run -a -s "-screen 0 1280x800x24"); settings and data live in
// a temporary folder.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTextStream>

#include <memory>

#include "FileCommands.h"
#include "LoginQuestionsDialog.h"
#include "SftpLoginStore.h"
#include "TDMData.h"
#include "TFormTunnelConfig.h"
#include "TFrmSFTPLogin.h"
#include "Translations.h"
#include "TunnelStore.h"
#include "../support/ScreenshotApp.h"

namespace {

// Shows the window, lets it paint and takes the picture of the screen.
bool shoot(QDialog& window, const QString& file, QTextStream& err) {
    window.show();
    window.raise();
    window.activateWindow();
    QTest::qWait(500);
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    const bool ok =
        import.waitForFinished(30000) && import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
    if (!ok) {
        err << "import failed for " << file << ": " << import.readAllStandardError() << '\n';
    }
    window.hide();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotApp run(argc, argv, 3, "shell_keyfile_screenshot LANGUAGE OUT_PREFIX");
    if (!run.argumentsGiven()) {
        return 2;
    }
    QTextStream& err = run.err();
    const int lang = QString::fromLocal8Bit(argv[1]).toInt();
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"))
        .setValue(QStringLiteral("Language"), lang);
    Translations::apply(lang);

    Result r = run.openStore();
    TDMData& data = run.data();
    if (!r) {
        err << r.error() << '\n';
        return 1;
    }
    const QString keyFile = QStringLiteral("/home/anna/.ssh/id_ed25519_backup_server");
    bool ok = true;

    TunnelStore tunnels(data);
    TFormTunnelConfig editor(tunnels);
    TunnelRecord t;
    t.TunnelName = QStringLiteral("Backup server");
    t.LocalPort = 10022;
    t.SSHHost = QStringLiteral("gateway.example.org");
    t.SSHPort = 22;
    t.SSHUser = QStringLiteral("anna");
    t.RemoteHost = QStringLiteral("10.20.30.40");
    t.RemotePort = 22;
    t.RemoteMAC = QStringLiteral("00-24-1d-44-55-66");
    t.Remark = QStringLiteral("Nightly copies");
    t.Enable = true;
    editor.fill(t);
    editor.setKeyFile(keyFile);
    ok = shoot(editor, prefix + QStringLiteral("-editor.png"), err) && ok;

    (void)SftpLoginStore(data).save(
        {QStringLiteral("files.example.org"), 22, QStringLiteral("anna"), QString(), QStringLiteral("NAS")});
    FileCommands commands(data);
    TFrmSFTPLogin login(data, commands);
    login.setLANG(lang);
    login.findChild<QLineEdit*>(QStringLiteral("EdHost"))->setText(QStringLiteral("files.example.org"));
    login.findChild<QLineEdit*>(QStringLiteral("EdUser"))->setText(QStringLiteral("anna"));
    login.findChild<QLineEdit*>(QStringLiteral("EdKeyFile"))->setText(keyFile);
    ok = shoot(login, prefix + QStringLiteral("-sftplogin.png"), err) && ok;

    std::unique_ptr<LoginQuestionsDialog> passphrase(LoginQuestionsDialog::passphrase(keyFile, true, nullptr));
    ok = shoot(*passphrase, prefix + QStringLiteral("-passphrase.png"), err) && ok;

    LoginQuestionsDialog questions(
        QStringLiteral("Two-step log-in\nAnswer both questions of gateway.example.org."),
        {{QStringLiteral("Password: "), false}, {QStringLiteral("Verification code: "), true}});
    ok = shoot(questions, prefix + QStringLiteral("-questions.png"), err) && ok;
    return ok ? 0 : 1;
}
