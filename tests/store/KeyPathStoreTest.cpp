#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "KeyPathStore.h"
#include "SshCredentials.h"
#include "StoreFixture.h"

namespace {

QString keyPathFile(StoreFixture& f) {
    return f.data().MYAPPPATH() + QLatin1Char('/') + KeyPathStore::fileName();
}

}  // namespace

TEST(KeyPathStore, FollowsRenamesAndRemovalsOfTunnels) {
    StoreFixture f;
    KeyPathStore keys(f.data().MYAPPPATH());
    TunnelRecord a = f.addTunnel(QStringLiteral("Alpha"), 2000);
    const TunnelRecord b = f.addTunnel(QStringLiteral("Beta"), 2001);
    ASSERT_TRUE(keys.setTunnelKey(a, QStringLiteral("/keys/alpha")));
    ASSERT_TRUE(keys.setTunnelKey(b, QStringLiteral("/keys/beta")));
    const QFileDevice::Permissions modeBits = QFileDevice::Permissions(0x7000 | 0x0077);  // owner, group, other
    EXPECT_EQ(QFileInfo(keyPathFile(f)).permissions() & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Renamed: the path goes with it and the old name keeps nothing.
    const QString oldName = a.TunnelName;
    a.TunnelName = QStringLiteral("Gamma");
    ASSERT_TRUE(f.store().InsUpdtarnwick(a));
    EXPECT_EQ(keys.tunnelKey(a), QStringLiteral("/keys/alpha"));
    TunnelRecord reused = a;
    reused.TunnelName = oldName;
    EXPECT_EQ(keys.tunnelKey(reused), QString());

    // Renamed onto a name whose entry was left behind: that entry was another tunnel's and goes.
    ASSERT_TRUE(keys.setTunnelKey(reused, QStringLiteral("/keys/stale")));
    a.TunnelName = oldName;
    ASSERT_TRUE(f.store().InsUpdtarnwick(a));
    EXPECT_EQ(keys.tunnelKey(a), QStringLiteral("/keys/alpha"));

    ASSERT_TRUE(f.store().deleteTunnel(a.ID));
    EXPECT_EQ(keys.tunnelKey(a), QString());
    EXPECT_EQ(keys.tunnelKey(b), QStringLiteral("/keys/beta"));
    ASSERT_TRUE(f.store().deleteAll());
    EXPECT_EQ(keys.tunnelKey(b), QString());
    EXPECT_FALSE(QFile(keyPathFile(f)).readAll().contains("/keys/"));
}

TEST(KeyPathStore, ANameThatNowMeansAnotherServerFindsNoKey) {
    StoreFixture f;
    KeyPathStore keys(f.data().MYAPPPATH());
    TunnelRecord t = StoreFixture::sample(QStringLiteral("Office"), 2000);
    t.SSHHost = QStringLiteral("gate.example.org");
    t.SSHPort = 22;
    ASSERT_TRUE(keys.setTunnelKey(t, QStringLiteral("/keys/office")));
    const struct {
        QString host;
        int port;
        bool found;
    } cases[] = {
        {QStringLiteral("gate.example.org"), 22, true},
        {QStringLiteral("GATE.example.org"), 22, true},
        {QStringLiteral("gate.example.org"), 2222, false},
        {QStringLiteral("other.example.org"), 22, false},
    };
    for (const auto& c : cases) {
        TunnelRecord arrived = t;  // as a database from the server or an import brings it
        arrived.SSHHost = c.host;
        arrived.SSHPort = c.port;
        EXPECT_EQ(keys.tunnelKey(arrived), c.found ? QStringLiteral("/keys/office") : QString())
            << c.host.toStdString() << ":" << c.port;
    }
}

TEST(KeyPathStore, SftpLoginsByHostPortAndUser) {
    StoreFixture f;
    KeyPathStore keys(f.data().MYAPPPATH());
    ASSERT_TRUE(keys.setSftpKey(QStringLiteral("files.example.org"), 22, QStringLiteral("ann"), QStringLiteral("/k/a")));
    EXPECT_EQ(keys.sftpKey(QStringLiteral("Files.example.org"), 22, QStringLiteral("ann")), QStringLiteral("/k/a"));
    EXPECT_EQ(keys.sftpKey(QStringLiteral("files.example.org"), 22, QStringLiteral("bob")), QString());
    EXPECT_EQ(keys.sftpKey(QStringLiteral("files.example.org"), 23, QStringLiteral("ann")), QString());
    ASSERT_TRUE(keys.setSftpKey(QStringLiteral("files.example.org"), 22, QStringLiteral("ann"), QString()));
    EXPECT_EQ(keys.sftpKey(QStringLiteral("files.example.org"), 22, QStringLiteral("ann")), QString());
    ASSERT_TRUE(keys.setSftpKey(QStringLiteral("a.example.org"), 22, QStringLiteral("ann"), QStringLiteral("/k/b")));
    const TunnelRecord t = f.addTunnel(QStringLiteral("Kept"), 2000);
    ASSERT_TRUE(keys.setTunnelKey(t, QStringLiteral("/k/t")));
    ASSERT_TRUE(keys.removeAllSftp());
    EXPECT_EQ(keys.sftpKey(QStringLiteral("a.example.org"), 22, QStringLiteral("ann")), QString());
    EXPECT_EQ(keys.tunnelKey(t), QStringLiteral("/k/t")) << "the tunnels' keys stay";
}

TEST(SshCredentials, APasswordIsOptionalOnlyWithAnAgentOrAnExistingKeyFile) {
    StoreFixture f;
    const QByteArray savedAgent = qgetenv("SSH_AUTH_SOCK");
    const bool hadAgent = qEnvironmentVariableIsSet("SSH_AUTH_SOCK");
    qunsetenv("SSH_AUTH_SOCK");
    const QString key = f.data().MYAPPPATH() + QStringLiteral("/id_test");
    QFile file(key);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(KeyPathStore::passwordOptional(key));
    EXPECT_FALSE(KeyPathStore::passwordOptional(key + QStringLiteral(".missing")));
    EXPECT_FALSE(KeyPathStore::passwordOptional(QString()));
    qputenv("SSH_AUTH_SOCK", QFile::encodeName(key + QStringLiteral(".missing")));
    EXPECT_FALSE(KeyPathStore::passwordOptional(QString())) << "an agent socket that is not there";
    qputenv("SSH_AUTH_SOCK", QFile::encodeName(key));
    EXPECT_TRUE(KeyPathStore::passwordOptional(QString()));
    if (hadAgent)
        qputenv("SSH_AUTH_SOCK", savedAgent);
    else
        qunsetenv("SSH_AUTH_SOCK");

    const struct {
        QString user;
        QString password;
        bool optional;
        bool incomplete;
    } cases[] = {
        {QStringLiteral("u"), QStringLiteral("p"), false, false}, {QStringLiteral("u"), QString(), false, true},
        {QStringLiteral("u"), QString(), true, false},            {QString(), QStringLiteral("p"), true, true},
        {QStringLiteral("u"), QStringLiteral(" "), false, true},
    };
    for (const auto& c : cases) {
        SshCredentials credentials{c.user, c.password, c.optional};
        EXPECT_EQ(credentials.incomplete(), c.incomplete) << c.user.toStdString() << "/" << c.password.toStdString();
    }
}
