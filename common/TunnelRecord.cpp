#include "TunnelRecord.h"

#include "SqlStatement.h"

namespace {

template <typename Get>
TunnelRecord read(Get get) {
    TunnelRecord t;
    t.ID = get(QStringLiteral("ID")).toLongLong();
    t.TunnelName = get(QStringLiteral("TunnelName")).toString();
    t.LocalPort = get(QStringLiteral("LocalPort")).toInt();
    t.SSHHost = get(QStringLiteral("SSHHost")).toString();
    t.SSHPort = get(QStringLiteral("SSHPort")).toInt();
    t.SSHUser = get(QStringLiteral("SSHUser")).toString();
    t.SSHPassword = get(QStringLiteral("SSHPassword")).toString();
    t.RemoteHost = get(QStringLiteral("RemoteHost")).toString();
    t.RemotePort = get(QStringLiteral("RemotePort")).toInt();
    const QVariant enable = get(QStringLiteral("Enable"));
    t.Enable = enable.isNull() ? 0 : enable.toInt();
    t.Remark = get(QStringLiteral("Remark")).toString();
    t.RemoteMAC = get(QStringLiteral("RemoteMAC")).toString();
    return t;
}

}  // namespace

TunnelRecord TunnelRecord::fromStatement(const SqlStatement& q) {
    return read([&](const QString& c) { return q.value(c); });
}

TunnelRecord TunnelRecord::fromRows(const SqlRows& rows, int row) {
    return read([&](const QString& c) { return rows.value(row, c); });
}
