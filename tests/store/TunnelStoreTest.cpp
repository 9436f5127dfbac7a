#include <gtest/gtest.h>

#include "LoginsModel.h"
#include "SshCredentials.h"
#include "StoreFixture.h"

TEST(TunnelStore, InsertsUpdatesAndDeletesWithLogins) {
    StoreFixture f;
    TunnelRecord a = f.addTunnel(QStringLiteral("Alpha"), 2000);
    TunnelRecord b = f.addTunnel(QStringLiteral("Beta"), 2001);
    ASSERT_GT(a.ID, 0);
    ASSERT_NE(a.ID, b.ID);

    a.LocalPort = 65535;
    a.Remark = QStringLiteral("changed");
    a.SSHPassword = QString();
    qint64 id = 0;
    ASSERT_TRUE(f.store().InsUpdtarnwick(a, &id));
    EXPECT_EQ(id, a.ID) << "an existing ID is updated, not inserted";
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 2);
    const TunnelRecord stored = f.read(a.ID);
    EXPECT_EQ(stored.LocalPort, 65535);
    EXPECT_EQ(stored.Remark, QStringLiteral("changed"));
    EXPECT_EQ(stored.SSHPassword, QString());

    f.addLogin(a.ID, QStringLiteral("u1"), QStringLiteral("p1"));
    f.addLogin(a.ID, QStringLiteral("u2"), QStringLiteral("p2"));
    f.addLogin(b.ID, QStringLiteral("u3"), QStringLiteral("p3"));
    ASSERT_TRUE(f.store().deleteTunnel(a.ID));
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 1);
    EXPECT_EQ(f.count(QStringLiteral("TLogins")), 1) << "only the removed tunnel's logins go";

    ASSERT_TRUE(f.store().deleteAll());
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 0);
    EXPECT_EQ(f.count(QStringLiteral("TLogins")), 0);
}

TEST(TunnelStore, LooksUpNamesInAnyCaseAndLocalPorts) {
    StoreFixture f;
    const TunnelRecord a = f.addTunnel(QStringLiteral("Office Desktop"), 3389);
    std::optional<qint64> owner;
    ASSERT_TRUE(f.store().findTunnelName(QStringLiteral("OFFICE desktop"), owner));
    EXPECT_EQ(owner, a.ID);
    ASSERT_TRUE(f.store().findTunnelName(QStringLiteral("Office Desktop \t"), owner));
    EXPECT_EQ(owner, a.ID) << "trailing blanks are no part of a name";
    ASSERT_TRUE(f.store().findTunnelName(QStringLiteral(" Office Desktop"), owner));
    EXPECT_FALSE(owner) << "leading blanks are";
    // Saved without them, whoever saves.
    TunnelRecord web = a;
    web.ID = 0;
    web.TunnelName = QStringLiteral("Web tunnel  ");
    web.LocalPort = 8080;
    qint64 webId = 0;
    ASSERT_TRUE(f.store().InsUpdtarnwick(web, &webId));
    std::optional<TunnelRecord> stored;
    ASSERT_TRUE(f.store().tunnel(webId, stored));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->TunnelName, QStringLiteral("Web tunnel"));

    QList<qint64> ports;
    ASSERT_TRUE(f.store().findLocalPort(3389, ports));
    EXPECT_EQ(ports, QList<qint64>{a.ID});
    ASSERT_TRUE(f.store().findLocalPort(3390, ports));
    EXPECT_TRUE(ports.isEmpty());

    EXPECT_EQ(TunnelStore::copyName(QStringLiteral("Web")), QStringLiteral("Copy of Web"));
    const QString longName(254, QLatin1Char('n'));
    EXPECT_EQ(TunnelStore::copyName(longName), QStringLiteral("Copy of ") + QString(246, QLatin1Char('n')));
}

TEST(TunnelStore, FirstLoginIsTheLowestId) {
    StoreFixture f;
    const TunnelRecord a = f.addTunnel(QStringLiteral("A"), 2000);
    ASSERT_EQ(f.addLogin(a.ID, QStringLiteral("seven"), QStringLiteral("p7"), 7), 7);
    ASSERT_EQ(f.addLogin(a.ID, QStringLiteral("three"), QStringLiteral("p3"), 3), 3);
    std::optional<LoginRecord> first;
    ASSERT_TRUE(f.store().firstLogin(a.ID, first));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ID, 3);
    EXPECT_EQ(first->TUser, QStringLiteral("three"));
    ASSERT_TRUE(f.store().firstLogin(a.ID + 1, first));
    EXPECT_FALSE(first);
}

TEST(TunnelStore, ChangesCredentialsOfOneOrAllTunnels) {
    StoreFixture f;
    const TunnelRecord a = f.addTunnel(QStringLiteral("A"), 2000);
    const TunnelRecord b = f.addTunnel(QStringLiteral("B"), 2001);
    ASSERT_TRUE(f.store().setSSHUser(a.ID, QStringLiteral("root")));
    ASSERT_TRUE(f.store().setSSHPassword(a.ID, QString()));
    EXPECT_EQ(f.read(a.ID).SSHUser, QStringLiteral("root"));
    EXPECT_EQ(f.read(a.ID).SSHPassword, QString());
    EXPECT_EQ(f.read(b.ID).SSHUser, QStringLiteral("user"));
    ASSERT_TRUE(f.store().setAllSSHUsers(QStringLiteral("ops")));
    ASSERT_TRUE(f.store().setAllSSHPasswords(QStringLiteral("new")));
    for (qint64 id : {a.ID, b.ID}) {
        EXPECT_EQ(f.read(id).SSHUser, QStringLiteral("ops"));
        EXPECT_EQ(f.read(id).SSHPassword, QStringLiteral("new"));
    }
}

TEST(TunnelStore, OldPasswordIgnoresOnlyTheStoredTrailingBlanks) {
    EXPECT_TRUE(TunnelStore::oldPasswordMatches(QStringLiteral("secret  "), QStringLiteral("secret")));
    EXPECT_FALSE(TunnelStore::oldPasswordMatches(QStringLiteral("secret  "), QStringLiteral("secret  ")));
    EXPECT_FALSE(TunnelStore::oldPasswordMatches(QStringLiteral("  secret"), QStringLiteral("secret")));
    EXPECT_FALSE(TunnelStore::oldPasswordMatches(QStringLiteral("Secret"), QStringLiteral("secret")));
    EXPECT_TRUE(TunnelStore::oldPasswordMatches(QString(), QString()));
}

TEST(SshCredentials, RunningClientWinsOverStoredWhenNotBlank) {
    TunnelRecord t = StoreFixture::sample(QStringLiteral("A"), 2000);
    t.SSHUser = QStringLiteral("stored");
    t.SSHPassword = QString();
    SshCredentials c = SshCredentials::forTunnel(t, std::nullopt);
    EXPECT_EQ(c.user, QStringLiteral("stored"));
    EXPECT_TRUE(c.incomplete());
    c = SshCredentials::forTunnel(t, SshCredentials{QStringLiteral("  "), QStringLiteral("typed at start")});
    EXPECT_EQ(c.user, QStringLiteral("stored")) << "a blank running user does not replace the stored one";
    EXPECT_EQ(c.password, QStringLiteral("typed at start"));
    EXPECT_FALSE(c.incomplete());
    EXPECT_TRUE((SshCredentials{QStringLiteral("u"), QStringLiteral(" ")}.incomplete()));
}

TEST(LoginsModel, NewRowsGetTheTunnelAndAreStoredWhenPosted) {
    StoreFixture f;
    const TunnelRecord a = f.addTunnel(QStringLiteral("A"), 2000);
    const TunnelRecord b = f.addTunnel(QStringLiteral("B"), 2001);
    f.addLogin(a.ID, QStringLiteral("first"), QStringLiteral("p1"));
    f.addLogin(b.ID, QStringLiteral("other"), QStringLiteral("p2"));

    LoginsModel model(f.store());
    ASSERT_TRUE(model.load(a.ID));
    ASSERT_EQ(model.rowCount(), 2) << "one login and the empty row for a new one";
    EXPECT_FALSE(model.isEmpty());
    EXPECT_TRUE(model.isNewRow(1));

    ASSERT_TRUE(model.setData(model.index(1, LoginsModel::ColUser), QStringLiteral("second")));
    ASSERT_TRUE(model.setData(model.index(1, LoginsModel::ColPassword), QStringLiteral("p2")));
    EXPECT_EQ(model.rowCount(), 3) << "typing into the empty row opens another";
    EXPECT_EQ(f.count(QStringLiteral("TLogins")), 2) << "nothing stored before the row is posted";
    ASSERT_TRUE(model.post(1));
    ASSERT_TRUE(model.setData(model.index(0, LoginsModel::ColRemark), QString(2000, QLatin1Char('r'))));
    ASSERT_TRUE(model.postAll());

    QList<LoginRecord> logins;
    ASSERT_TRUE(f.store().logins(a.ID, logins));
    ASSERT_EQ(logins.size(), 2);
    EXPECT_EQ(logins[0].Remark.size(), 1024) << "cut to the column's width";
    EXPECT_EQ(logins[1].TUser, QStringLiteral("second"));
    EXPECT_EQ(logins[1].TUNNELID, a.ID);

    ASSERT_TRUE(model.removeLogin(0));
    ASSERT_TRUE(f.store().logins(a.ID, logins));
    EXPECT_EQ(logins.size(), 1);
    ASSERT_TRUE(model.removeAll());
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(f.count(QStringLiteral("TLogins")), 1) << "the other tunnel keeps its login";
}
