#include "ServerConfig.h"

#include <QDir>
#include <QFileInfo>

#include "IniFile.h"

Result ServerConfig::load(const QString& iniPath, ServerConfig& out) {
    out = ServerConfig();
    out.iniPath = iniPath;
    if (!QFileInfo::exists(iniPath)) {
        return Result::failure(QStringLiteral("Липсва ini файл: ") + iniPath);
    }
    IniFile ini;
    Result loaded = ini.load(iniPath);
    if (!loaded) {
        return loaded;
    }
    if (!ini.hasSection(QStringLiteral("DATABASEPATH"))) {
        return Result::failure(QStringLiteral("Incorrect DATABASEPATH section in ini file: ") + iniPath);
    }
    out.DatabaseName = ini.value(QStringLiteral("DATABASEPATH"), QStringLiteral("PATH"));
    if (out.DatabaseName.trimmed().isEmpty()) {
        return Result::failure(QStringLiteral("Incorrect PATH in DATABASEPATH section in ini file: ") + iniPath);
    }
    if (ini.hasValue(QStringLiteral("DATABASEPATH"), QStringLiteral("PASSWORD"))) {
        out.databasePassword = ini.value(QStringLiteral("DATABASEPATH"), QStringLiteral("PASSWORD"));
    }
    if (!ini.hasSection(QStringLiteral("SERVER"))) {
        return Result::failure(QStringLiteral("Incorrect SERVER section in ini file: ") + iniPath);
    }
    bool ok = false;
    out.DSPORT = ini.value(QStringLiteral("SERVER"), QStringLiteral("DSPORT")).trimmed().toInt(&ok);
    if (!ok) {
        return Result::failure(QStringLiteral("Incorrect DSPORT in SERVER section in ini file: ") + iniPath);
    }
    const QString bind = ini.value(QStringLiteral("SERVER"), QStringLiteral("BINDADDRESS")).trimmed();
    if (!bind.isEmpty()) {
        out.bindAddress = bind;
    }
    const QString limit = ini.value(QStringLiteral("SERVER"), QStringLiteral("MAXREQUESTBYTES")).trimmed();
    if (!limit.isEmpty()) {
        const qint64 bytes = limit.toLongLong(&ok);
        if (!ok || bytes <= 0) {
            return Result::failure(QStringLiteral("Incorrect MAXREQUESTBYTES in SERVER section in ini file: ") +
                                   iniPath);
        }
        out.maxRequestBytes = bytes;
    }
    struct Bound {
        const char* name;
        int* value;
        int low;
        int high;
    };
    const Bound bounds[] = {
        {"MAXHEADERBYTES", &out.maxHeaderBytes, 1024, 1024 * 1024},
        {"HEADERTIMEOUT", &out.headerTimeoutSeconds, 1, 3600},
        {"REQUESTTIMEOUT", &out.requestTimeoutSeconds, 1, 24 * 3600},
        {"IDLETIMEOUT", &out.idleTimeoutSeconds, 1, 3600},
        {"MAXCONNECTIONS", &out.maxConnections, 1, 1000000},
        {"MAXCONNECTIONSPERIP", &out.maxConnectionsPerAddress, 1, 1000000},
        {"LISTENBACKLOG", &out.listenBacklog, 1, 65535},
        {"THREADS", &out.threads, 1, 256},
        {"FAILEDLOGINS", &out.failedLoginsPerMinute, 1, 1000000},
    };
    for (const Bound& b : bounds) {
        const QString text = ini.value(QStringLiteral("SERVER"), QString::fromLatin1(b.name)).trimmed();
        if (text.isEmpty()) {
            continue;
        }
        const int v = text.toInt(&ok);
        if (!ok || v < b.low || v > b.high) {
            return Result::failure(QStringLiteral("Incorrect %1 in SERVER section in ini file: ").arg(QLatin1String(b.name)) +
                                   iniPath);
        }
        *b.value = v;
    }
    const QString tls = ini.value(QStringLiteral("SERVER"), QStringLiteral("TLS")).trimmed();
    if (!tls.isEmpty()) {
        if (tls != QLatin1String("0") && tls != QLatin1String("1")) {
            return Result::failure(QStringLiteral("Incorrect TLS in SERVER section in ini file: ") + iniPath);
        }
        out.tls = tls == QLatin1String("1");
    }
    const QDir beside = QFileInfo(iniPath).absoluteDir();
    const QString cert = ini.value(QStringLiteral("SERVER"), QStringLiteral("TLSCERT")).trimmed();
    const QString key = ini.value(QStringLiteral("SERVER"), QStringLiteral("TLSKEY")).trimmed();
    out.tlsCertificate = beside.absoluteFilePath(cert.isEmpty() ? QStringLiteral("TarnwickServer.crt") : cert);
    out.tlsKey = beside.absoluteFilePath(key.isEmpty() ? QStringLiteral("TarnwickServer.key") : key);
    return Result::success();
}
