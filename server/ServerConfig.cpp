#include "ServerConfig.h"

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
    return Result::success();
}
