// Shows the file manager and saves pictures of it:  files_screenshot LANGUAGE(0|1) explorer|sftp OUT.png
// Explorer mode also saves a search's results window and a file's properties dialog (OUT with
// "-results" and "-properties" before ".png").
// Explorer mode lists a sample local folder; SFTP mode logs in to a local test sshd through the log-in
// dialog (saved as OUT with "-login" before ".png") and lists a sample folder in the test user's home.
// Run it under an X server (xvfb-run -s "-screen 0 1400x900x24"); settings and data live in a temporary
// folder.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTreeView>

#include "FileCommands.h"
#include "FileListModel.h"
#include "FilePane.h"
#include "PropertiesCommands.h"
#include "RemoteFolder.h"
#include "ScriptedDialogs.h"
#include "SftpLoginStore.h"
#include "SshdServer.h"
#include "TDMData.h"
#include "TFrmResult.h"
#include "TFrmSFTP.h"
#include "TFrmSFTPLogin.h"
#include "Translations.h"
#include "../support/ScreenshotApp.h"

namespace {

void touch(const QString& path, qint64 size) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray(size, 'x'));
    }
}

void sample(const QString& folder, const std::function<void(const QString&)>& mkdir,
            const std::function<void(const QString&, qint64)>& file) {
    mkdir(QStringLiteral("Documents"));
    mkdir(QStringLiteral("Снимки 2024"));
    mkdir(QStringLiteral("backup"));
    file(QStringLiteral("notes.txt"), 1536);
    file(QStringLiteral("Отчет за май.pdf"), 248000);
    file(QStringLiteral("photo.png"), 3200000);
    file(QStringLiteral("archive.tar.gz"), 52000000);
    file(QStringLiteral("run.sh"), 812);
    file(QStringLiteral("README"), 1023);
    Q_UNUSED(folder);
}

void settle(int ms = 300) {
    QTest::qWait(ms);
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotApp run(argc, argv, 4, "files_screenshot LANGUAGE explorer|sftp OUT.png");
    if (!run.argumentsGiven()) {
        return 2;
    }
    QTemporaryDir& home = run.home();
    QTextStream& err = run.err();
    const int lang = QString::fromLocal8Bit(argv[1]).toInt();
    const bool sftp = QString::fromLocal8Bit(argv[2]) == QLatin1String("sftp");
    const QString out = QString::fromLocal8Bit(argv[3]);
    Translations::apply(lang);

    if (const Result r = run.openStore(); !r) {
        err << "no store: " << r.error() << '\n';
        return 1;
    }
    TDMData& data = run.data();
    ScriptedDialogs dialogs;
    FileCommands commands(data);
    bool saved = false;
    QString local = home.path() + QStringLiteral("/Home folder");
    QDir().mkpath(local);
    sample(
        local, [&](const QString& n) { QDir().mkpath(local + QLatin1Char('/') + n); },
        [&](const QString& n, qint64 s) { touch(local + QLatin1Char('/') + n, s); });

    if (!sftp) {
        dialogs.onDialog(QStringLiteral("TFrmSFTP"), [&](QDialog& d) {
            auto& w = static_cast<TFrmSFTP&>(d);
            w.OpenLocalDir(local, QStringLiteral("notes.txt"));
            (void)QTest::qWaitFor([&] { return w.localPane()->folderText() == local; }, 10000);
            settle();
            saved = w.grab().save(out);
            // The search results and a properties dialog ("-results", "-properties").
            QString more = out;
            more.replace(QStringLiteral(".png"), QStringLiteral("-results.png"));
            dialogs.onDialog(QStringLiteral("TFrmSearch"), [](QDialog& s) {
                s.findChild<QLineEdit*>(QStringLiteral("EdSearch"))->setText(QStringLiteral("*o*"));
                s.findChild<QAbstractButton*>(QStringLiteral("CBSubDir"))->setChecked(true);
                s.accept();
            });
            w.action(QStringLiteral("AcSearch"))->trigger();
            (void)QTest::qWaitFor([&] { return w.FrmResult()->isVisible(); }, 10000);
            settle();
            saved = saved && w.FrmResult()->grab().save(more);
            w.FrmResult()->close();
            w.localPane()->selectOnly(w.localPane()->findName(QStringLiteral("notes.txt")));
            QWidget* dialog = nullptr;
            QObject::connect(&w.propertiesCommands(), &PropertiesCommands::propertiesEnded,
                             [&](TFrmSFTPProperties* d) { dialog = d; });
            w.action(QStringLiteral("AcProperties"))->trigger();
            (void)QTest::qWaitFor([&] { return dialog != nullptr; }, 10000);
            settle();
            more.replace(QStringLiteral("-results.png"), QStringLiteral("-properties.png"));
            saved = saved && dialog && dialog->grab().save(more);
            w.close();
        });
        commands.FileExplorer1Click(nullptr, lang);
        return saved ? 0 : 1;
    }

    SshdServer sshd;
    if (const QString e = sshd.start(); !e.isEmpty()) {
        err << e << '\n';
        return 1;
    }
    RemoteFolder remote(SshdServer::userName());
    sample(
        remote.path(), [&](const QString& n) { remote.mkdir(n); },
        [&](const QString& n, qint64 s) { remote.file(n, s); });
    remote.symlink(QStringLiteral("link-to-backup"), QStringLiteral("backup"));
    remote.handOver();
    (void)SftpLoginStore(data).save(
        {QStringLiteral("files.example.org"), 22, QStringLiteral("anna"), QString(), QStringLiteral("NAS")});
    (void)SftpLoginStore(data).save({QStringLiteral("127.0.0.1"), sshd.port(), SshdServer::userName(),
                                     SshdServer::password(), QStringLiteral("test sshd")});

    TFrmSFTPLogin login(data, commands);
    login.setLANG(lang);
    login.show();
    settle();
    login.findChild<QLineEdit*>(QStringLiteral("EdHost"))->setText(QStringLiteral("127.0.0.1"));
    login.findChild<QLineEdit*>(QStringLiteral("EdPort"))->setText(QString::number(sshd.port()));
    login.findChild<QLineEdit*>(QStringLiteral("EdUser"))->setText(SshdServer::userName());
    login.findChild<QLineEdit*>(QStringLiteral("EdPassword"))->setText(SshdServer::password());
    settle();
    QString loginOut = out;
    loginOut.replace(QStringLiteral(".png"), QStringLiteral("-login.png"));
    login.grab().save(loginOut);

    dialogs.answer(Dialogs::Ok);  // trusts the test server's key
    dialogs.onDialog(QStringLiteral("TFrmSFTP"), [&](QDialog& d) {
        auto& w = static_cast<TFrmSFTP&>(d);
        (void)QTest::qWaitFor([&] { return w.localPane()->model()->rowCount() > 0; }, 10000);
        w.OpenLocalDir(local);
        w.OpenDir(remote.path(), QStringLiteral("photo.png"));
        (void)QTest::qWaitFor([&] { return w.remotePane()->folderText() == remote.path(); }, 10000);
        w.remotePane()->view()->setFocus();
        settle();
        saved = w.grab().save(out);
        w.close();
    });
    bool ended = false;
    QObject::connect(&commands, &FileCommands::sessionEnded, [&] { ended = true; });
    login.findChild<QPushButton*>(QStringLiteral("BLogin"))->click();
    (void)QTest::qWaitFor([&] { return ended; }, 30000);
    if (!dialogs.asked().isEmpty() && dialogs.asked().last().kind == Dialogs::Kind::Error) {
        err << dialogs.asked().last().text << '\n';
    }
    return saved ? 0 : 1;
}
