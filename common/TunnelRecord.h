#pragma once

#include <QString>
#include <QVariant>

class SqlStatement;
struct SqlRows;

// One row of the tunnel table: a stored local port forward.
struct TunnelRecord {
    qint64 ID = 0;
    QString TunnelName;
    int LocalPort = 0;
    QString SSHHost;
    int SSHPort = 22;
    QString SSHUser;      // may be empty
    QString SSHPassword;  // may be empty
    QString RemoteHost;
    int RemotePort = 0;
    int Enable = 1;
    QString Remark;
    QString RemoteMAC;

    // Reads the current row of a statement, or row `row` of a result, by column name (NULL reads as empty).
    static TunnelRecord fromStatement(const SqlStatement& q);
    static TunnelRecord fromRows(const SqlRows& rows, int row);
};
