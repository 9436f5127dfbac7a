// The host key store and the engine's texts, without a server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>

#include "HostKeyStore.h"
#include "RecordingUi.h"
#include "TempFolder.h"
#include "TunnelController.h"

namespace {

struct KeyFile {
    ssh_key key = nullptr;
    QString fingerprint;  // from ssh-keygen, without "MD5:"
    QString sha256;       // from ssh-keygen, "SHA256:..."
    int bits = 0;
    ~KeyFile() { ssh_key_free(key); }
};

// Generates a key pair with ssh-keygen and reads its public half and ssh-keygen's own figures.
void makeKey(const TempFolder& dir, const QString& name, const QStringList& type, KeyFile& out) {
    const QString file = dir.file(name);
    QByteArray text;
    ASSERT_EQ(runProgram(
                  QStringLiteral("ssh-keygen"),
                  type + QStringList{QStringLiteral("-q"), QStringLiteral("-N"), QString(), QStringLiteral("-f"), file},
                  {}, &text),
              0)
        << text.toStdString();
    ASSERT_EQ(runProgram(QStringLiteral("ssh-keygen"),
                         {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("md5"), QStringLiteral("-f"),
                          file + QStringLiteral(".pub")},
                         {}, &text),
              0);
    const QStringList parts = QString::fromUtf8(text).split(QLatin1Char(' '));
    ASSERT_GE(parts.size(), 2);
    out.bits = parts.at(0).toInt();
    out.fingerprint = parts.at(1).mid(4);
    ASSERT_EQ(runProgram(QStringLiteral("ssh-keygen"),
                         {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"), QStringLiteral("-f"),
                          file + QStringLiteral(".pub")},
                         {}, &text),
              0);
    out.sha256 = QString::fromUtf8(text).section(QLatin1Char(' '), 1, 1);
    ASSERT_EQ(ssh_pki_import_pubkey_file(QFile::encodeName(file + QStringLiteral(".pub")).constData(), &out.key),
              SSH_OK);
}

TEST(HostKeyStoreTest, FingerprintAndBitsMatchSshKeygen) {
    TempFolder dir;
    const QList<QStringList> types = {
        {QStringLiteral("-t"), QStringLiteral("rsa"), QStringLiteral("-b"), QStringLiteral("1024")},
        {QStringLiteral("-t"), QStringLiteral("rsa"), QStringLiteral("-b"), QStringLiteral("3072")},
        {QStringLiteral("-t"), QStringLiteral("ed25519")},
        {QStringLiteral("-t"), QStringLiteral("ecdsa"), QStringLiteral("-b"), QStringLiteral("384")},
        {QStringLiteral("-t"), QStringLiteral("ecdsa"), QStringLiteral("-b"), QStringLiteral("521")}};
    int n = 0;
    for (const QStringList& type : types) {
        SCOPED_TRACE(type.join(QLatin1Char(' ')).toStdString());
        KeyFile k;
        makeKey(dir, QStringLiteral("k%1").arg(n++), type, k);
        EXPECT_EQ(HostKeyStore::md5Fingerprint(k.key), k.fingerprint);
        EXPECT_EQ(HostKeyStore::keyBits(k.key), k.bits);
        EXPECT_EQ(HostKeyStore::sha256Fingerprint(k.key), k.sha256);
    }
}

TEST(HostKeyStoreTest, OnlyValidHostsNameAKeyFile) {
    TempFolder dir;
    HostKeyStore store(dir.path());
    for (const QString& host : {QStringLiteral("server.example"), QStringLiteral("10.1.2.3"), QStringLiteral("gw")}) {
        EXPECT_EQ(store.keyFileName(host), dir.path() + host + QStringLiteral(".key"));
    }
    for (const QString& host : {QString(), QStringLiteral("../outside"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QStringLiteral("host name"), QStringLiteral("/etc/passwd")}) {
        EXPECT_TRUE(store.keyFileName(host).isEmpty()) << host.toStdString();
    }
}

TEST(HostKeyStoreTest, KeysAreLoadedAtStartAndComparedWithoutAsking) {
    TempFolder dir, keys;
    KeyFile known, other;
    makeKey(keys, QStringLiteral("known"), {QStringLiteral("-t"), QStringLiteral("ed25519")}, known);
    makeKey(keys, QStringLiteral("other"), {QStringLiteral("-t"), QStringLiteral("ed25519")}, other);
    ASSERT_TRUE(QFile::copy(keys.file(QStringLiteral("known.pub")), dir.file(QStringLiteral("srv.example.key"))));

    HostKeyStore store(dir.path());
    int asked = 0;
    const auto ask = [&](const QString&) { return ++asked, true; };
    EXPECT_TRUE(store.knows(QStringLiteral("srv.example")));
    EXPECT_TRUE(store.verify(QStringLiteral("srv.example"), known.key, ask).ok());
    const Result refused = store.verify(QStringLiteral("srv.example"), other.key, ask);
    EXPECT_EQ(refused.error(), QStringLiteral("Host key not verified\n"
                                              "The server srv.example presented a different key than the one stored "
                                              "for it.\nStored key: %1\nPresented key: %2")
                                   .arg(known.sha256, other.sha256));
    EXPECT_EQ(asked, 0);

    // A host that cannot name a file is refused without a question and nothing is written.
    EXPECT_FALSE(store.verify(QStringLiteral("../srv"), other.key, ask).ok());
    EXPECT_EQ(asked, 0);
    // An unknown host is asked about; OK writes the file, which a new store loads.
    EXPECT_TRUE(store.verify(QStringLiteral("10.0.0.9"), other.key, ask).ok());
    EXPECT_EQ(asked, 1);
    HostKeyStore reloaded(dir.path());
    EXPECT_TRUE(reloaded.verify(QStringLiteral("10.0.0.9"), other.key, {}).ok());
    EXPECT_FALSE(reloaded.verify(QStringLiteral("10.0.0.9"), known.key, {}).ok());

    // Deleting the key file forgets the key: the next check asks again.
    EXPECT_TRUE(reloaded.deleteKeyFile(QStringLiteral("10.0.0.9")).ok());
    EXPECT_FALSE(reloaded.knows(QStringLiteral("10.0.0.9")));
    QString question;
    EXPECT_TRUE(reloaded
                    .verify(
                        QStringLiteral("10.0.0.9"), known.key,
                        [&](const QString& text) {
                            question = text;
                            return true;
                        },
                        QStringLiteral("Tunnel t: SSH server 10.0.0.9:22, local port 1."))
                    .ok());
    EXPECT_EQ(question, QStringLiteral("The authenticity of server can not be verified.\n"
                                       "Tunnel t: SSH server 10.0.0.9:22, local port 1.\n"
                                       "Fingerprint for the key received from server: %1.\n"
                                       "SHA-256 fingerprint: %2.\n"
                                       "Key length: 256 bits.\n"
                                       "Are you sure you want to continue connecting?")
                            .arg(known.fingerprint, known.sha256));
}

TEST(HostKeyStoreTest, DeleteHostKeyReportsBothOutcomesAndNeverLeavesTheFolder) {
    TempFolder parent;
    const QString folder = parent.path() + QStringLiteral("app/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile outside(parent.file(QStringLiteral("victim.key")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    QFile mine(folder + QStringLiteral("srv.example.key"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();

    HostKeyStore store(folder);
    RecordingUi ui;
    TunnelController controller(store, ui);
    TunnelRecord t;
    for (const QString& host : {QStringLiteral("never.accepted"), QStringLiteral("../victim")}) {
        t.SSHHost = host;
        EXPECT_FALSE(controller.Deletehostkey(t));
    }
    EXPECT_EQ(ui.errors, QStringList(2, QStringLiteral("Host key cannot be deleted.")));
    EXPECT_TRUE(outside.exists());

    t.SSHHost = QStringLiteral("srv.example");
    EXPECT_TRUE(controller.Deletehostkey(t));
    EXPECT_EQ(ui.informations,
              QStringList({QStringLiteral("Host key deleted successful.\nRestart application and try again.")}));
    EXPECT_FALSE(mine.exists());
}

TEST(EngineTextsTest, EverySourceTextHasItsBulgarianText) {
    // lupdate over the engine's sources into a copy of the catalogue: nothing may be left unfinished.
    TempFolder dir;
    const QString copy = dir.file(QStringLiteral("engine_bg.ts"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ENGINE_TS_FILE), copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray out;
    ASSERT_EQ(runProgram(QStringLiteral(LUPDATE_PROGRAM),
                         {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral(ENGINE_SOURCE_DIR),
                          QStringLiteral("-ts"), copy},
                         {}, &out),
              0)
        << out.toStdString();
    QFile ts(copy);
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
    const QByteArray text = ts.readAll();
    EXPECT_FALSE(text.contains("type=\"unfinished\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("<source>Host key cannot be deleted.</source>"));
}

TEST(EngineTextsTest, BulgarianMessagesReadAsGiven) {
    QTranslator bg;
    ASSERT_TRUE(bg.load(QStringLiteral(ENGINE_QM_FILE)));
    QCoreApplication::installTranslator(&bg);
    EXPECT_EQ(TunnelController::startErrorText(QStringLiteral("Host key not verified")),
              QStringLiteral("Хост ключа не е проверен.\nМоля изтриите хост ключа, рестартирайте програмата и "
                             "опитайте отново."));
    EXPECT_EQ(TunnelController::startErrorText(QStringLiteral("Connection refused")),
              QStringLiteral("Connection refused"));
    // A changed key: the message first, then the key store's lines.
    EXPECT_EQ(
        TunnelController::startErrorText(
            QStringLiteral("Host key not verified\n") +
            HostKeyStore::changedKeyText(QStringLiteral("h"), QStringLiteral("SHA256:a"), QStringLiteral("SHA256:b"))),
        QStringLiteral("Хост ключа не е проверен.\nМоля изтриите хост ключа, рестартирайте програмата и "
                       "опитайте отново.\nСървърът h представи ключ, различен от записания за него.\n"
                       "Записан ключ: SHA256:a\nПредставен ключ: SHA256:b"));
    TunnelRecord named;
    named.TunnelName = QStringLiteral("web");
    named.SSHHost = QStringLiteral("10.0.0.1");
    named.SSHPort = 22;
    named.LocalPort = 8080;
    EXPECT_EQ(TunnelController::contextText(named),
              QStringLiteral("Тунел web: SSH сървър 10.0.0.1:22, локален порт 8080."));
    // The engine's own fallbacks.
    EXPECT_EQ(QCoreApplication::translate("SshForward", "Authentication failed"),
              QStringLiteral("Неуспешно удостоверяване"));
    EXPECT_EQ(QCoreApplication::translate("SshForward", "Cannot connect"), QStringLiteral("Не може да се свърже"));
    EXPECT_EQ(HostKeyStore::questionText(QStringLiteral("aa:bb"), 2048),
              QStringLiteral("Автентичността на сървъра не може да бъде проверена.\n"
                             "Отпечатъка за ключа, получени от сървъра:aa:bb.\n"
                             "Дължина на ключа е: 2048 бита.\n"
                             "Сигурни ли сте, че искате да продължите свързването?"));
    RecordingUi ui;
    TempFolder dir;
    HostKeyStore store(dir.path());
    TunnelController controller(store, ui);
    TunnelRecord t;
    t.TunnelName = QStringLiteral("x");
    ui.credentialsGiven = false;
    EXPECT_FALSE(controller.Start(t, 1));
    EXPECT_EQ(ui.logs, QStringList({QStringLiteral("Стартиране на тунел x.")}));
    QCoreApplication::removeTranslator(&bg);
}

}  // namespace
