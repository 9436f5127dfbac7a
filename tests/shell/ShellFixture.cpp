#include "ShellFixture.h"

#include "SqlStatement.h"
#include "StoreSql.h"

namespace ShellFixture {

Result insertTunnel(SqlDatabase& db, const QString& name, int localPort, const QString& sshHost, int sshPort,
                    const QString& remoteHost, int remotePort, int enable, const QString& remark) {
    SqlStatement ins(db, StoreSql::Ins_tarnwick);
    const QList<std::pair<QString, QVariant>> values = {{QStringLiteral("TunnelName"), name},
                                                        {QStringLiteral("LocalPort"), localPort},
                                                        {QStringLiteral("SSHHost"), sshHost},
                                                        {QStringLiteral("RemoteMAC"), QVariant()},
                                                        {QStringLiteral("SSHPort"), sshPort},
                                                        {QStringLiteral("SSHUser"), QStringLiteral("user")},
                                                        {QStringLiteral("SSHPassword"), QStringLiteral("secret")},
                                                        {QStringLiteral("RemoteHost"), remoteHost},
                                                        {QStringLiteral("RemotePort"), remotePort},
                                                        {QStringLiteral("Enable"), enable},
                                                        {QStringLiteral("Remark"), remark}};
    for (const auto& [param, value] : values) {
        Result r = ins.bind(param, value);
        if (!r) {
            return r;
        }
    }
    return ins.exec();
}

Result insertSample(SqlDatabase& db) {
    struct T {
        const char* name;
        int local;
        const char* ssh;
        int sshPort;
        const char* remote;
        int remotePort;
        int enable;
        const char* remark;
    };
    const T tunnels[] = {
        {"Office RDP", 3390, "gw.example.org", 22, "10.0.0.5", 3389, 1, "Desk PC of Anna"},
        {"Home NAS", 8022, "home.example.net", 2222, "192.168.1.10", 22, 1, "Synology in the cellar"},
        {"Web admin", 2222, "203.0.113.7", 22, "127.0.0.1", 8080, 0, ""},
        {"Mail relay", 22, "mail.example.com", 22, "10.1.1.1", 25, 1, "SMTP relay"},
    };
    for (const T& t : tunnels) {
        Result r = insertTunnel(db, QString::fromUtf8(t.name), t.local, QString::fromUtf8(t.ssh), t.sshPort,
                                QString::fromUtf8(t.remote), t.remotePort, t.enable, QString::fromUtf8(t.remark));
        if (!r) {
            return r;
        }
    }
    return Result::success();
}

}  // namespace ShellFixture
