// What the Server menu does when the user declines, the server is unreachable or refuses, or what
// arrives cannot be used.
#include <QDir>
#include <QSettings>
#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include "FileDateStamp.h"
#include "ServerLinkFixture.h"
#include "ServerLinkSettings.h"
#include "SqlDatabase.h"
#include "Translations.h"

namespace {

using Command = void (ServerLinkCommands::*)(QWidget*);

const QList<Command> kCommands = {&ServerLinkCommands::GetDatabase, &ServerLinkCommands::PutDatabase,
                                  &ServerLinkCommands::GetTunnelsAndPasswords,
                                  &ServerLinkCommands::PutTunnelsAndPasswords};

QByteArray fileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(ServerLinkTest, AnsweringNoContactsNoServer) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    local.addTunnel(QStringLiteral("local-tunnel"));
    for (Command command : kCommands) {
        dialogs.clear();
        dialogs.answer(Dialogs::No);
        (commands.get()->*command)(nullptr);
        ASSERT_EQ(dialogs.asked().size(), 1);
        const ScriptedDialogs::Asked& asked = dialogs.asked().first();
        EXPECT_EQ(asked.kind, Dialogs::Kind::Warning);
        EXPECT_EQ(asked.text, QStringLiteral("Are your sure?"));
        EXPECT_EQ(asked.buttons, Dialogs::Buttons(Dialogs::Yes) | Dialogs::No);
        EXPECT_EQ(asked.defaultButton, Dialogs::No);
    }
    // Closing the question without an answer is No too (the scripted box presses the default button).
    dialogs.clear();
    commands->GetDatabase(nullptr);
    EXPECT_EQ(dialogs.asked().size(), 1);

    EXPECT_EQ(connections(), 0);
    EXPECT_EQ(closes + reopens + reloads, 0);
    EXPECT_EQ(local.tunnelNames(), QStringList{QStringLiteral("local-tunnel")});
    EXPECT_EQ(ServerHome::tunnelNames(home.database()), QStringList{QStringLiteral("server-tunnel")});
    // The same log does show a confirmed command (the connection check, then the call).
    confirmAndRun(&ServerLinkCommands::PutTunnelsAndPasswords);
    EXPECT_EQ(connections(), 2);
}

TEST_F(ServerLinkTest, FailedConnectionShowsTheNotConnectedMessageAndTouchesNothing) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    local.addTunnel(QStringLiteral("local-tunnel"));
    struct ShortTimeouts {
        ShortTimeouts() {
            ServerLinkSettings::setConnectTimeoutSeconds(5);
            ServerLinkSettings::setTransferTimeoutSeconds(2);
        }
        ~ShortTimeouts() {
            ServerLinkSettings::setConnectTimeoutSeconds(10);
            ServerLinkSettings::setTransferTimeoutSeconds(120);
        }
    } shortTimeouts;
    QTcpServer silent;  // accepts connections and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));

    struct Case {
        const char* what;
        ServconfRecord config;
        QString reason;  // part of the text after the message
    };
    const auto config = [](const QString& host, std::optional<int> port, const QString& user, const QString& pass) {
        ServconfRecord c;
        c.HOST = host;
        c.PORT = port;
        c.USER = user;
        c.PASS = pass;
        return c;
    };
    const QString loopback = QStringLiteral("127.0.0.1");
    const QList<Case> cases = {
        {"empty servconfig", ServconfRecord{}, QStringLiteral("No server host is set")},
        {"wrong password", config(loopback, port, ServerHome::kUser, QStringLiteral("wrong")),
         QStringLiteral("Invalid Username or Password.")},
        {"unknown user", config(loopback, port, QStringLiteral("nobody"), ServerHome::kPass),
         QStringLiteral("Invalid Username or Password.")},
        {"nobody listening", config(loopback, freePort(), ServerHome::kUser, ServerHome::kPass),
         QStringLiteral("127.0.0.1:")},
        {"server that never answers", config(loopback, silent.serverPort(), ServerHome::kUser, ServerHome::kPass),
         QStringLiteral("127.0.0.1:%1").arg(silent.serverPort())},
        {"malformed host", config(QStringLiteral("bad host\r\nX: y"), port, ServerHome::kUser, ServerHome::kPass),
         QStringLiteral("Invalid server host")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.config.HOST.isEmpty()) {
            ASSERT_TRUE(local.data().ABSDatabase1().exec(QStringLiteral("delete from servconfig")));
        } else {
            local.setServconf(c.config);
        }
        for (Command command : kCommands) {
            confirmAndRun(command);
            ASSERT_EQ(dialogs.asked().size(), 2);
            EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Error);
            EXPECT_EQ(lastMessage().buttons, Dialogs::Buttons(Dialogs::Ok));
            EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("YOU ARE NOT CONNECTED TO THE SERVER!!!\n\r")))
                << qPrintable(lastMessage().text);
            EXPECT_TRUE(lastMessage().text.contains(c.reason)) << qPrintable(lastMessage().text);
            EXPECT_FALSE(lastMessage().text.contains(ServerHome::kPass));
        }
    }
    // English in both languages.
    Translations::apply(1);
    dialogs.clear();
    dialogs.answer(Dialogs::Yes);
    commands->GetDatabase(nullptr);
    EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("YOU ARE NOT CONNECTED TO THE SERVER!!!")));
    Translations::apply(0);

    EXPECT_EQ(closes + reopens + reloads, 0);
    EXPECT_TRUE(local.backups().isEmpty());
    EXPECT_EQ(local.tunnelNames(), QStringList{QStringLiteral("local-tunnel")});
    EXPECT_EQ(ServerHome::tunnelNames(home.database()), QStringList{QStringLiteral("server-tunnel")});
}

TEST_F(ServerLinkTest, ServerErrorOfAPutIsShownAsAnErrorWithoutSuccessMessage) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    local.addTunnel(QStringLiteral("local-tunnel"));
    // The server cannot make its backup: a file stands where its backup folder goes.
    QFile blocker(home.file(QStringLiteral("data/tarnwick")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    for (Command command : {&ServerLinkCommands::PutTunnelsAndPasswords, &ServerLinkCommands::PutDatabase}) {
        confirmAndRun(command);
        ASSERT_EQ(dialogs.asked().size(), 2);
        EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Error);
        EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("Cannot create the folder")))
            << qPrintable(lastMessage().text);
        EXPECT_FALSE(dialogs.texts().contains(QStringLiteral("Data sended.")));
        EXPECT_FALSE(dialogs.texts().contains(QStringLiteral("Database sended.")));
    }
    EXPECT_EQ(ServerHome::tunnelNames(home.database()), QStringList{QStringLiteral("server-tunnel")});
    // The user reads no server path; the server's log keeps it.
    EXPECT_FALSE(lastMessage().text.contains(home.path())) << qPrintable(lastMessage().text);
    EXPECT_TRUE(readText(home.fileLog()).contains(QStringLiteral("Cannot create the folder ") +
                                                  home.file(QStringLiteral("data/tarnwick"))));
}

TEST_F(ServerLinkTest, BackupNameTakenStopsBeforeLocalDataIsReplaced) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 52)));
    commands->actions().setClock(&clock);
    // A backup of the same stamp already exists (an earlier replacement within the same two seconds).
    ASSERT_TRUE(QDir().mkpath(local.folder() + QStringLiteral("tarnwick")));
    const QString taken = local.folder() + QStringLiteral("tarnwick/tarnwick_") + FileDateStamp::text(clock.now()) +
                          QStringLiteral(".abs");
    QFile earlier(taken);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier backup");
    earlier.close();
    local.addTunnel(QStringLiteral("local-tunnel"));

    for (Command command : {&ServerLinkCommands::GetDatabase, &ServerLinkCommands::GetTunnelsAndPasswords}) {
        confirmAndRun(command);
        ASSERT_EQ(dialogs.asked().size(), 2);
        EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Information);
        EXPECT_TRUE(lastMessage().text.contains(taken)) << qPrintable(lastMessage().text);
        EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("already exists")));
        ASSERT_TRUE(local.data().ABSDatabase1().isOpen());
        EXPECT_EQ(local.tunnelNames(), QStringList{QStringLiteral("local-tunnel")});
        EXPECT_EQ(local.servconf().PINCODE, QStringLiteral("4321"));
    }
    EXPECT_EQ(fileBytes(taken), QByteArray("earlier backup"));
    EXPECT_EQ(local.backups().size(), 1);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(reopens, 2);
}

TEST_F(ServerLinkTest, ReceivedDatabaseThatIsNotOursReplacesNothing) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    {
        // The server hands out its file as it is; this one carries a trigger.
        SqlDatabase db;
        ASSERT_TRUE(db.open(home.database(), ServerHome::kPassword));
        ASSERT_TRUE(
            db.exec(QStringLiteral("create trigger sneaky after insert on tarnwick begin "
                                   "delete from TLogins; end")));
    }
    local.addTunnel(QStringLiteral("local-tunnel"));
    local.data().closeDatabase();
    const QByteArray before = fileBytes(local.data().databaseFileName());
    ASSERT_TRUE(local.data().ReopenDatabase());

    confirmAndRun(&ServerLinkCommands::GetDatabase);

    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_NE(lastMessage().text, QStringLiteral("Database received."));
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("sneaky"))) << qPrintable(lastMessage().text);
    EXPECT_TRUE(local.backups().isEmpty());
    EXPECT_EQ(closes, 0);
    local.data().closeDatabase();
    EXPECT_TRUE(fileBytes(local.data().databaseFileName()) == before);
    EXPECT_TRUE(QDir(local.folder()).entryList({QStringLiteral("*received*")}, QDir::Files).isEmpty());
}

// The server's file is keyed with the server's password; a desktop with another database password
// refuses it, saying the passwords differ, and keeps its own file.
TEST_F(ServerLinkTest, ReceivedDatabaseWithAnotherPasswordIsRefused) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnwick-test-bus");  // no secret service
    startServer({{0, QStringLiteral("server-tunnel")}});
    local.addTunnel(QStringLiteral("local-tunnel"));
    ASSERT_TRUE(local.data().changePassword(QStringLiteral("only on this desktop")));
    local.data().closeDatabase();
    const QByteArray before = fileBytes(local.data().databaseFileName());
    ASSERT_TRUE(local.data().ReopenDatabase());

    confirmAndRun(&ServerLinkCommands::GetDatabase);
    QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).remove(QStringLiteral("Database"));

    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("the passwords differ"))) << qPrintable(lastMessage().text);
    EXPECT_TRUE(local.backups().isEmpty());
    local.data().closeDatabase();
    EXPECT_TRUE(fileBytes(local.data().databaseFileName()) == before);
}

TEST_F(ServerLinkTest, LocalMergeFailureLeavesLocalTunnelsAsTheyWere) {
    startServer({{0, QStringLiteral("twin")}, {0, QStringLiteral("other")}});
    {
        // An old server file without the unique name index holds two tunnels whose names differ in case only.
        SqlDatabase db;
        ASSERT_TRUE(db.open(home.database(), ServerHome::kPassword));
        ASSERT_TRUE(
            db.exec(QStringLiteral("drop index Ind_TunnelName; update tarnwick set TunnelName = 'TWIN' "
                                   "where TunnelName = 'other'")));
    }
    const qint64 t = local.addTunnel(QStringLiteral("local-tunnel"));
    local.addLogin(t, QStringLiteral("local-login"));

    confirmAndRun(&ServerLinkCommands::GetTunnelsAndPasswords);

    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Information);
    EXPECT_NE(lastMessage().text, QStringLiteral("Data received."));
    EXPECT_EQ(local.tunnelNames(), QStringList{QStringLiteral("local-tunnel")});
    EXPECT_EQ(local.loginsByTunnel(),
              (QList<QPair<QString, QString>>{{QStringLiteral("local-tunnel"), QStringLiteral("local-login")}}));
    EXPECT_EQ(local.backups().size(), 1);
    EXPECT_EQ(reloads, 1);
}

TEST_F(ServerLinkTest, WindowStaysResponsiveDuringACallAndOtherCommandsWait) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    bool ranDuringCall = false;
    bool busyDuringCall = false;
    qsizetype askedDuringCall = -1;
    // Queued now, handled by the event loop that turns while the server call runs.
    QTimer::singleShot(0, [&] {
        ranDuringCall = true;
        busyDuringCall = commands->busy();
        const qsizetype before = dialogs.asked().size();
        commands->PutDatabase(nullptr);  // refused: asks nothing
        askedDuringCall = dialogs.asked().size() - before;
    });
    QList<bool> busySignals;
    QObject::connect(commands.get(), &ServerLinkCommands::busyChanged, [&](bool busy) { busySignals << busy; });

    confirmAndRun(&ServerLinkCommands::GetTunnelsAndPasswords);

    EXPECT_TRUE(ranDuringCall);
    EXPECT_TRUE(busyDuringCall);
    EXPECT_EQ(askedDuringCall, 0);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Data received."));
    EXPECT_EQ(busySignals, (QList<bool>{true, false}));
    EXPECT_FALSE(commands->busy());
    EXPECT_EQ(connections(), 2);
}

TEST_F(ServerLinkTest, ServerErrorOfTheTunnelFetchLeavesLocalDataUntouched) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    {
        SqlDatabase db;
        ASSERT_TRUE(db.open(home.database(), ServerHome::kPassword));
        ASSERT_TRUE(db.exec(QStringLiteral("drop table TLogins")));
    }
    local.addTunnel(QStringLiteral("local-tunnel"));

    confirmAndRun(&ServerLinkCommands::GetTunnelsAndPasswords);

    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("TLogins"), Qt::CaseInsensitive))
        << qPrintable(lastMessage().text);
    EXPECT_EQ(local.tunnelNames(), QStringList{QStringLiteral("local-tunnel")});
    EXPECT_TRUE(local.backups().isEmpty());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(reloads, 1);
}
