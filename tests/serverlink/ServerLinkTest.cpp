// The four exchanges of the Server menu against the real TarnwickServer.
#include <QFile>

#include "ServerLinkFixture.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "Translations.h"

namespace {

QByteArray fileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tunnel names of a database file (a local backup, say).
QStringList namesIn(const QString& fileName) {
    return ServerHome::tunnelNames(fileName);
}

}  // namespace

TEST_F(ServerLinkTest, GetTunnelsReplacesLocalTunnelsAndRemapsEveryLogin) {
    // Server IDs 5 and 9; logins point to 5, 5, 9 and to 77, which names no tunnel.
    startServer({{5, QStringLiteral("srv-five")}, {9, QStringLiteral("srv-nine")}}, {{9, QStringLiteral("nine-1")},
                                                                                     {5, QStringLiteral("five-1")},
                                                                                     {77, QStringLiteral("orphan")},
                                                                                     {5, QStringLiteral("five-2")}});
    const qint64 mine = local.addTunnel(QStringLiteral("local-only"));
    local.addTunnel(QStringLiteral("filler"));
    local.addTunnel(QStringLiteral("srv-nine"));  // same name as on the server: replaced, not doubled
    local.addLogin(mine, QStringLiteral("local-login"));

    confirmAndRun(&ServerLinkCommands::GetTunnelsAndPasswords);

    EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Information);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Data received."));
    EXPECT_EQ(local.tunnelNames(), (QStringList{QStringLiteral("srv-five"), QStringLiteral("srv-nine")}));
    // Logins are loaded tunnel by tunnel, in the server's order.
    const QList<QPair<QString, QString>> expected = {{QStringLiteral("srv-five"), QStringLiteral("five-1")},
                                                     {QStringLiteral("srv-five"), QStringLiteral("five-2")},
                                                     {QStringLiteral("srv-nine"), QStringLiteral("nine-1")}};
    EXPECT_EQ(local.loginsByTunnel(), expected);
    // Fresh local IDs, in the server's order.
    SqlStatement ids(local.data().ABSDatabase1(), QStringLiteral("select ID from tarnwick order by TunnelName"));
    ASSERT_TRUE(ids.next());
    const qint64 five = ids.value(0).toLongLong();
    ASSERT_TRUE(ids.next());
    EXPECT_GT(ids.value(0).toLongLong(), five);
    EXPECT_GT(five, mine);

    // The previous local state was copied first; the tunnel list was reloaded around the closed database.
    ASSERT_EQ(local.backups().size(), 1);
    EXPECT_EQ(namesIn(local.folder() + QStringLiteral("tarnwick/") + local.backups().first()),
              (QStringList{QStringLiteral("local-only"), QStringLiteral("filler"), QStringLiteral("srv-nine")}));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(reopens, 1);
    EXPECT_EQ(reloads, 1);
    // The fetch changed nothing on the server.
    EXPECT_EQ(ServerHome::tunnelNames(home.database()),
              (QStringList{QStringLiteral("srv-five"), QStringLiteral("srv-nine")}));
}

TEST_F(ServerLinkTest, PutTunnelsSendsLocalTunnelsWithTheirLogins) {
    startServer({{1, QStringLiteral("server-old")}}, {{1, QStringLiteral("old-login")}});
    const qint64 a = local.addTunnel(QStringLiteral("alpha"), QStringLiteral("remark   "));
    const qint64 b = local.addTunnel(QStringLiteral("beta"));
    local.addLogin(b, QStringLiteral("b-user"));
    local.addLogin(a, QStringLiteral("a-user"));

    confirmAndRun(&ServerLinkCommands::PutTunnelsAndPasswords);

    EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Information);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Data sended."));
    EXPECT_EQ(ServerHome::tunnelNames(home.database()), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    // Logins follow their tunnels to the server's new IDs.
    SqlDatabase db;
    ASSERT_TRUE(db.open(home.database(), ServerHome::kPassword, SqlDatabase::OpenMode::ReadOnly));
    SqlStatement q(db, QStringLiteral("select t.TunnelName, l.TUser, t.Remark from TLogins l join tarnwick t on "
                                      "t.ID = l.TUNNELID order by l.ID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("a-user"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("remark"));  // trailing blanks do not travel
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("beta"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("b-user"));
    EXPECT_FALSE(q.next());
    // Nothing local was replaced, so nothing was backed up, closed or reloaded.
    EXPECT_TRUE(local.backups().isEmpty());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(local.tunnelNames(), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
}

TEST_F(ServerLinkTest, GetDatabaseMakesTheServersFileTheLocalOne) {
    startServer({{0, QStringLiteral("server-tunnel")}}, {{1, QStringLiteral("server-login")}});
    local.addTunnel(QStringLiteral("local-tunnel"));
    ASSERT_EQ(local.servconf().PINCODE, QStringLiteral("4321"));

    confirmAndRun(&ServerLinkCommands::GetDatabase);

    EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Information);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Database received."));
    ASSERT_TRUE(local.data().ABSDatabase1().isOpen());
    // The master PIN and the server settings are now the server's.
    const ServconfRecord mine = local.servconf();
    const ServconfRecord theirs = serverServconf();
    EXPECT_EQ(mine.PINCODE, QStringLiteral("1234"));
    EXPECT_EQ(mine.HOST, theirs.HOST);
    EXPECT_EQ(mine.PORT, theirs.PORT);
    EXPECT_EQ(mine.USER, theirs.USER);
    EXPECT_EQ(mine.PASS, theirs.PASS);
    EXPECT_EQ(local.tunnelNames(), QStringList{QStringLiteral("server-tunnel")});
    EXPECT_EQ(local.loginsByTunnel(),
              (QList<QPair<QString, QString>>{{QStringLiteral("server-tunnel"), QStringLiteral("server-login")}}));
    ASSERT_EQ(local.backups().size(), 1);
    EXPECT_EQ(namesIn(local.folder() + QStringLiteral("tarnwick/") + local.backups().first()),
              QStringList{QStringLiteral("local-tunnel")});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(reopens, 1);
    EXPECT_EQ(reloads, 1);
}

TEST_F(ServerLinkTest, DatabasePutByOneDesktopIsFetchedIntactByAnother) {
    startServer({{0, QStringLiteral("server-tunnel")}});
    const qint64 t = local.addTunnel(QStringLiteral("from-desktop-a"), QStringLiteral("Ünïcode remark"));
    local.addLogin(t, QStringLiteral("a-login"));

    confirmAndRun(&ServerLinkCommands::PutDatabase);
    EXPECT_EQ(lastMessage().kind, Dialogs::Kind::Information);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Database sended."));
    EXPECT_TRUE(local.data().ABSDatabase1().isOpen());
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(local.backups().isEmpty());
    EXPECT_EQ(ServerHome::tunnelNames(home.database()), QStringList{QStringLiteral("from-desktop-a")});

    LocalDesktop other;
    other.addTunnel(QStringLiteral("only-on-b"));
    connect(other);
    ServerLinkCommands otherCommands(other.data(), {});
    dialogs.clear();
    dialogs.answer(Dialogs::Yes);
    otherCommands.GetDatabase(nullptr);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Database received."));

    local.data().closeDatabase();
    other.data().closeDatabase();
    const QByteArray sent = fileBytes(local.data().databaseFileName());
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(fileBytes(other.data().databaseFileName()) == sent);
    ASSERT_TRUE(other.data().ReopenDatabase());
    EXPECT_EQ(other.tunnelNames(), QStringList{QStringLiteral("from-desktop-a")});
    EXPECT_EQ(other.servconf().PINCODE, QStringLiteral("4321"));
}

TEST_F(ServerLinkTest, MessagesFollowTheLanguage) {
    startServer();
    Translations::apply(1);
    struct Case {
        void (ServerLinkCommands::*command)(QWidget*);
        QString text;
    };
    const QList<Case> cases = {{&ServerLinkCommands::PutTunnelsAndPasswords, QStringLiteral("Данните са изпратени.")},
                               {&ServerLinkCommands::GetTunnelsAndPasswords, QStringLiteral("Данните са получени.")}};
    for (const Case& c : cases) {
        dialogs.clear();
        dialogs.answer(Dialogs::Yes);
        (commands.get()->*c.command)(nullptr);
        ASSERT_EQ(dialogs.asked().size(), 2);
        EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("Сигурни ли сте?"));
        EXPECT_EQ(dialogs.asked().last().text, c.text);
    }
    Translations::apply(0);
}
