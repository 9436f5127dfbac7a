#pragma once

#include <QString>
#include <QVariant>

#include "Result.h"

class SqlDatabase;

// Test tunnels for the shell's tests and screenshots.
namespace ShellFixture {

Result insertTunnel(SqlDatabase& db, const QString& name, int localPort, const QString& sshHost, int sshPort,
                    const QString& remoteHost, int remotePort, int enable, const QString& remark);
// Four tunnels with local ports 3390, 8022, 2222 and 22.
Result insertSample(SqlDatabase& db);

}  // namespace ShellFixture
