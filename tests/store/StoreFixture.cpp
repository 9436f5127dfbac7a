#include "StoreFixture.h"

#include "SqlStatement.h"

StoreFixture::StoreFixture() : m_data(m_home.path(), QStringLiteral("Harbonix2461")), m_store(m_data) {
    (void)m_data.CreateDataBase(true);
    (void)m_data.ReopenDatabase();
}

TunnelRecord StoreFixture::sample(const QString& name, int localPort) {
    TunnelRecord t;
    t.TunnelName = name;
    t.LocalPort = localPort;
    t.SSHHost = QStringLiteral("ssh.example.com");
    t.SSHPort = 22;
    t.SSHUser = QStringLiteral("user");
    t.SSHPassword = QStringLiteral("secret");
    t.RemoteHost = QStringLiteral("10.0.0.5");
    t.RemotePort = 3389;
    t.Enable = 1;
    t.Remark = QStringLiteral("remark");
    return t;
}

TunnelRecord StoreFixture::addTunnel(const QString& name, int localPort, const QString& user, const QString& password) {
    TunnelRecord t = sample(name, localPort);
    t.SSHUser = user;
    t.SSHPassword = password;
    qint64 id = 0;
    if (m_store.InsUpdtarnwick(t, &id)) {
        t.ID = id;
    }
    return t;
}

qint64 StoreFixture::addLogin(qint64 tunnelId, const QString& user, const QString& password, qint64 loginId) {
    if (loginId == 0) {
        LoginRecord l{0, tunnelId, user, password, QString()};
        return m_store.insertLogin(l) ? l.ID : 0;
    }
    SqlStatement q(m_data.ABSDatabase1(),
                   QStringLiteral("insert into TLogins (ID, TUNNELID, TUser, TPassword) values (:ID, :T, :U, :P)"));
    (void)q.bind(QStringLiteral("ID"), loginId);
    (void)q.bind(QStringLiteral("T"), tunnelId);
    (void)q.bind(QStringLiteral("U"), user);
    (void)q.bind(QStringLiteral("P"), password);
    return q.exec() ? loginId : 0;
}

int StoreFixture::count(const QString& table) {
    SqlStatement q(m_data.ABSDatabase1(), QStringLiteral("select count(*) from ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

TunnelRecord StoreFixture::read(qint64 id) {
    std::optional<TunnelRecord> t;
    (void)m_store.tunnel(id, t);
    return t.value_or(TunnelRecord{});
}
