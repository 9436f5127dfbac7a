#include "ServerLinkFixture.h"

#include <QDir>
#include <QRegularExpression>

#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "ServerLinkSettings.h"
#include "StoreSql.h"

LocalDesktop::LocalDesktop() : m_data(m_home.path()) {
    Result r = m_data.CreateDataBase(true);
    if (r) {
        r = m_data.ReopenDatabase();
    }
    if (!r) {
        qFatal("cannot prepare the local database: %s", qPrintable(r.error()));
    }
}

void LocalDesktop::setServconf(const ServconfRecord& config) {
    const Result r = config.replace(m_data.ABSDatabase1());
    ASSERT_TRUE(r) << qPrintable(r.error());
}

ServconfRecord LocalDesktop::servconf() {
    return ServconfRecord::read(m_data.ABSDatabase1());
}

qint64 LocalDesktop::addTunnel(const QString& name, const QString& remark) {
    SqlStatement q(m_data.ABSDatabase1(), StoreSql::Ins_tarnwick);
    Result r = Result::success();
    const QList<QPair<QString, QVariant>> values = {{QStringLiteral("TunnelName"), name},
                                                    {QStringLiteral("LocalPort"), 10022},
                                                    {QStringLiteral("SSHHost"), QStringLiteral("ssh.example")},
                                                    {QStringLiteral("RemoteMAC"), QString()},
                                                    {QStringLiteral("SSHPort"), 22},
                                                    {QStringLiteral("SSHUser"), QStringLiteral("u")},
                                                    {QStringLiteral("SSHPassword"), QStringLiteral("p")},
                                                    {QStringLiteral("RemoteHost"), QStringLiteral("db")},
                                                    {QStringLiteral("RemotePort"), 5432},
                                                    {QStringLiteral("Enable"), 1},
                                                    {QStringLiteral("Remark"), remark}};
    for (const auto& [field, value] : values) {
        if (r) {
            r = q.bind(field, value);
        }
    }
    if (r) {
        r = q.exec();
    }
    EXPECT_TRUE(r) << qPrintable(r.error());
    return m_data.ABSDatabase1().lastInsertId();
}

void LocalDesktop::addLogin(qint64 tunnelId, const QString& user) {
    SqlStatement q(m_data.ABSDatabase1(), StoreSql::INSTLogins);
    Result r = q.bind(QStringLiteral("TUNNELID"), tunnelId);
    if (r) {
        r = q.bind(QStringLiteral("TUser"), user);
    }
    if (r) {
        r = q.bind(QStringLiteral("TPassword"), QStringLiteral("pw"));
    }
    if (r) {
        r = q.bind(QStringLiteral("Remark"), QString());
    }
    if (r) {
        r = q.exec();
    }
    EXPECT_TRUE(r) << qPrintable(r.error());
}

QStringList LocalDesktop::tunnelNames() {
    QStringList names;
    SqlStatement q(m_data.ABSDatabase1(), QStringLiteral("select TunnelName from tarnwick order by ID"));
    while (q.next()) {
        names << q.value(0).toString();
    }
    EXPECT_TRUE(q.status()) << qPrintable(q.status().error());
    return names;
}

QList<QPair<QString, QString>> LocalDesktop::loginsByTunnel() {
    QList<QPair<QString, QString>> out;
    SqlStatement q(m_data.ABSDatabase1(), QStringLiteral("select t.TunnelName, l.TUser from TLogins l "
                                                         "left join tarnwick t on t.ID = l.TUNNELID order by l.ID"));
    while (q.next()) {
        out.append({q.value(0).toString(), q.value(1).toString()});
    }
    EXPECT_TRUE(q.status()) << qPrintable(q.status().error());
    return out;
}

QStringList LocalDesktop::backups() const {
    return QDir(m_home.file(QStringLiteral("tarnwick"))).entryList(QDir::Files);
}

void ServerLinkTest::SetUp() {
    port = freePort();
    home.writeStandardIni(port, QStringLiteral("TLS=1\r\n"));
    // The settings file is shared by the tests of this program.
    ServerLinkSettings::setUseTls(true);
    ServerLinkSettings::forgetCertificate(address());
    ServerLinkActions::Hooks hooks;
    hooks.beforeDatabaseClosed = [this] {
        EXPECT_TRUE(local.data().ABSDatabase1().isOpen());
        ++closes;
    };
    hooks.afterDatabaseReopened = [this] {
        EXPECT_TRUE(local.data().ABSDatabase1().isOpen());
        ++reopens;
    };
    hooks.reloadTunnels = [this] {
        EXPECT_TRUE(local.data().ABSDatabase1().isOpen());
        ++reloads;
    };
    commands = std::make_unique<ServerLinkCommands>(local.data(), hooks);
    connect(local);
}

void ServerLinkTest::startServer(const QList<TestTunnel>& tunnels, const QList<TestLogin>& logins) {
    ServerHome::createDatabase(home.database(), ServerHome::kUser, ServerHome::kPass, tunnels, logins);
    SqlDatabase db;
    ASSERT_TRUE(db.open(home.database(), ServerHome::kPassword));
    ServconfRecord config = ServconfRecord::read(db);
    config.PORT = port;
    ASSERT_TRUE(config.replace(db));
    db.close();
    server = std::make_unique<ServerProcess>(home);
    ASSERT_TRUE(server->start());
    if (const QString fingerprint = serverFingerprint(); !fingerprint.isEmpty()) {
        ServerLinkSettings::pinCertificate(address(), fingerprint);
    }
}

QString ServerLinkTest::serverFingerprint() const {
    static const QRegularExpression line(QStringLiteral("TLS certificate SHA-256 fingerprint: ([0-9A-F:]+)"));
    QString last;
    for (auto it = line.globalMatch(readText(home.fileLog())); it.hasNext();) {
        last = it.next().captured(1);
    }
    return last;
}

QString ServerLinkTest::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

ServconfRecord ServerLinkTest::serverServconf() const {
    SqlDatabase db;
    EXPECT_TRUE(db.open(home.database(), ServerHome::kPassword, SqlDatabase::OpenMode::ReadOnly));
    return ServconfRecord::read(db);
}

void ServerLinkTest::connect(LocalDesktop& desktop) {
    ServconfRecord config;
    config.HOST = QStringLiteral("127.0.0.1");
    config.PORT = port;
    config.USER = ServerHome::kUser;
    config.PASS = ServerHome::kPass;
    config.PINCODE = QStringLiteral("4321");
    desktop.setServconf(config);
}

int ServerLinkTest::connections() const {
    return int(readText(home.fileLog()).count(QStringLiteral("Connection from IP address = ")));
}

void ServerLinkTest::confirmAndRun(void (ServerLinkCommands::*command)(QWidget*)) {
    dialogs.clear();
    dialogs.answer(Dialogs::Yes);
    (commands.get()->*command)(nullptr);
    ASSERT_FALSE(dialogs.asked().isEmpty());
    EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("Are your sure?"));
}

ScriptedDialogs::Asked ServerLinkTest::lastMessage() const {
    return dialogs.asked().isEmpty() ? ScriptedDialogs::Asked{} : dialogs.asked().last();
}
