// The Server menu over TLS: the server's certificate is accepted on first contact after a question, a
// changed certificate is refused before anything is sent, and without TLS the user is warned once.
#include <QFile>
#include <algorithm>

#include "ServerLinkFixture.h"
#include "ServerLinkSettings.h"
#include "Translations.h"

namespace {

// Log lines the server writes once a method runs, i.e. once a request got past the handshake.
const QStringList kMethodLines = {QStringLiteral("Get database from server."), QStringLiteral("Put database to server."),
                                  QStringLiteral("Get tarnwicks and passwords from server."),
                                  QStringLiteral("Put tarnwick and passwords to server.")};

bool anyMethodRan(const QString& log) {
    const QString text = readText(log);
    return std::any_of(kMethodLines.begin(), kMethodLines.end(), [&](const QString& l) { return text.contains(l); });
}

}  // namespace

TEST_F(ServerLinkTest, FirstContactAsksForTheCertificateAndPinsTheAcceptedOne) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    const QString fingerprint = serverFingerprint();
    ASSERT_FALSE(fingerprint.isEmpty());
    ServerLinkSettings::forgetCertificate(address());
    local.addTunnel(QStringLiteral("local-tunnel"));

    // Declined, in both languages: not connected, nothing kept, no method reached the server.
    const struct {
        int language;
        QString question;
    } languages[] = {
        {0, QStringLiteral("The authenticity of server can not be verified.\nSHA-256 fingerprint of the TLS certificate "
                           "received from server %1: %2.\n")},
        {1, QStringLiteral("Автентичността на сървъра не може да бъде проверена.\nSHA-256 отпечатък на TLS "
                           "сертификата, получен от сървъра %1: %2.\n")},
    };
    for (const auto& l : languages) {
        Translations::apply(l.language);
        dialogs.clear();
        dialogs.answer(Dialogs::Yes);
        dialogs.answer(Dialogs::Cancel);
        commands->GetTunnelsAndPasswords(nullptr);
        ASSERT_EQ(dialogs.asked().size(), 3);
        const ScriptedDialogs::Asked question = dialogs.asked().at(1);
        EXPECT_EQ(question.kind, Dialogs::Kind::Confirmation);
        EXPECT_EQ(question.buttons, Dialogs::Buttons(Dialogs::Ok) | Dialogs::Cancel);
        EXPECT_EQ(question.defaultButton, Dialogs::Cancel);
        EXPECT_TRUE(question.text.startsWith(l.question.arg(address(), fingerprint))) << qPrintable(question.text);
        EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Error);
        EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("YOU ARE NOT CONNECTED TO THE SERVER!!!\n\r")));
        EXPECT_TRUE(ServerLinkSettings::pinnedCertificate(address()).isEmpty());
    }
    Translations::apply(0);
    EXPECT_FALSE(anyMethodRan(home.fileLog()));
    EXPECT_EQ(local.tunnelNames(), QStringList{QStringLiteral("local-tunnel")});

    // Accepted: the certificate is kept and the action goes on.
    dialogs.clear();
    dialogs.answer(Dialogs::Yes);
    dialogs.answer(Dialogs::Ok);
    commands->GetTunnelsAndPasswords(nullptr);
    ASSERT_EQ(dialogs.asked().size(), 3);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Data received."));
    EXPECT_EQ(ServerLinkSettings::pinnedCertificate(address()), fingerprint);
    EXPECT_EQ(local.tunnelNames(), QStringList{QStringLiteral("server-tunnel")});

    // Later connections pass without a question.
    confirmAndRun(&ServerLinkCommands::PutTunnelsAndPasswords);
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Data sended."));
}

TEST_F(ServerLinkTest, ChangedCertificateIsRefusedBeforeAnyRequestIsSent) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    const QString accepted = serverFingerprint();
    // The same address now answers with another certificate (a new key, as an impostor would have).
    server.reset();
    ASSERT_TRUE(QFile::remove(home.file(QStringLiteral("TarnwickServer.crt"))));
    ASSERT_TRUE(QFile::remove(home.file(QStringLiteral("TarnwickServer.key"))));
    server = std::make_unique<ServerProcess>(home);
    ASSERT_TRUE(server->start());
    const QString presented = serverFingerprint();
    ASSERT_NE(presented, accepted);
    local.addTunnel(QStringLiteral("local-tunnel"));

    const QList<void (ServerLinkCommands::*)(QWidget*)> commandsRun = {&ServerLinkCommands::PutTunnelsAndPasswords,
                                                                        &ServerLinkCommands::GetDatabase};
    for (auto command : commandsRun) {
        confirmAndRun(command);
        ASSERT_EQ(dialogs.asked().size(), 2);  // no question: a changed certificate is not offered for trust
        EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Error);
        const QString text = lastMessage().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("YOU ARE NOT CONNECTED TO THE SERVER!!!\n\r"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("presented another TLS certificate than the one accepted")))
            << qPrintable(text);
        EXPECT_TRUE(text.contains(accepted) && text.contains(presented)) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("\"Forget the server's certificate\""))) << qPrintable(text);
    }
    // A method call of its own is stopped in the handshake too: the server never sees its request.
    ServerConnection direct(QStringLiteral("127.0.0.1"), port, ServerHome::kUser, ServerHome::kPass);
    direct.setTls(true, accepted);
    const ServerAnswer answer = direct.call(QStringLiteral("GetDatabase"));
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.certificate, ServerAnswer::Certificate::Changed);
    EXPECT_EQ(answer.presentedCertificate, presented);
    EXPECT_FALSE(anyMethodRan(home.fileLog()));
    EXPECT_EQ(ServerLinkSettings::pinnedCertificate(address()), accepted);
    EXPECT_EQ(ServerHome::tunnelNames(home.database()), QStringList{QStringLiteral("server-tunnel")});
    EXPECT_EQ(local.tunnelNames(), QStringList{QStringLiteral("local-tunnel")});
    EXPECT_TRUE(local.backups().isEmpty());

    // Once forgotten, the next connection shows the new certificate and asks.
    ASSERT_TRUE(ServerLinkSettings::forgetCertificate(address()));
    dialogs.clear();
    dialogs.answer(Dialogs::Yes);
    dialogs.answer(Dialogs::Ok);
    commands->PutTunnelsAndPasswords(nullptr);
    ASSERT_EQ(dialogs.asked().size(), 3);
    EXPECT_TRUE(dialogs.asked().at(1).text.contains(presented));
    EXPECT_EQ(lastMessage().text, QStringLiteral("Data sended."));
    EXPECT_EQ(ServerHome::tunnelNames(home.database()), QStringList{QStringLiteral("local-tunnel")});
}

TEST_F(ServerLinkTest, WithoutTlsTheUserIsWarnedOnceAndTlsNeverFallsBackToPlain) {
    home.writeStandardIni(port, QStringLiteral("TLS=0\r\n"));
    startServer({{0, QStringLiteral("server-tunnel")}});

    // "Use TLS" on against a plain server: refused with a hint, and no plain request follows.
    confirmAndRun(&ServerLinkCommands::GetTunnelsAndPasswords);
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("YOU ARE NOT CONNECTED TO THE SERVER!!!\n\r")));
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("turn off \"Use TLS\" in Settings")))
        << qPrintable(lastMessage().text);
    EXPECT_FALSE(anyMethodRan(home.fileLog()));

    // Off: one warning before the first connection, none afterwards; turning TLS on and off again re-arms it.
    ServerLinkSettings::setUseTls(false);
    const struct {
        void (ServerLinkCommands::*command)(QWidget*);
        bool warned;
        const char* done;
    } steps[] = {
        {&ServerLinkCommands::GetTunnelsAndPasswords, true, "Data received."},
        {&ServerLinkCommands::PutTunnelsAndPasswords, false, "Data sended."},
    };
    for (const auto& step : steps) {
        confirmAndRun(step.command);
        ASSERT_EQ(dialogs.asked().size(), step.warned ? 3 : 2) << step.done;
        if (step.warned) {
            EXPECT_EQ(dialogs.asked().at(1).kind, Dialogs::Kind::Warning);
            EXPECT_EQ(dialogs.asked().at(1).text, ServerLinkCommands::clearTextWarning());
            EXPECT_TRUE(dialogs.asked().at(1).text.contains(QStringLiteral("clear text")));
        }
        EXPECT_EQ(lastMessage().text, QString::fromUtf8(step.done));
    }
    ServerLinkSettings::setUseTls(true);
    ServerLinkSettings::setUseTls(false);
    confirmAndRun(&ServerLinkCommands::GetDatabase);
    ASSERT_GE(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked().at(1).text, ServerLinkCommands::clearTextWarning());
}
