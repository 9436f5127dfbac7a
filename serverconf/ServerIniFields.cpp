#include "ServerIniFields.h"

#include "ServerConfPaths.h"
#include "ServerIni.h"

namespace {
const QString kPathSection = QStringLiteral("DATABASEPATH");
const QString kPathKey = QStringLiteral("PATH");
const QString kServerSection = QStringLiteral("SERVER");
const QString kPortKey = QStringLiteral("DSPORT");
}  // namespace

Result ServerIniFields::read(const QString& fileName, ServerIniFields& out) {
    out.databasePath = ServerConfPaths::defaultDatabasePath();
    out.port = ServerConfPaths::defaultPort();
    ServerIni ini;
    Result loaded = ini.load(fileName);
    if (!loaded) {
        return loaded;
    }
    out.databasePath = ini.value(kPathSection, kPathKey, out.databasePath);
    bool ok = false;
    const int port = ini.value(kServerSection, kPortKey).trimmed().toInt(&ok);
    if (ok) {
        out.port = port;
    }
    return Result::success();
}

Result ServerIniFields::write(const QString& fileName) const {
    ServerIni ini;
    Result result = ini.load(fileName);
    if (result) {
        result = ini.setValue(kPathSection, kPathKey, databasePath);
    }
    if (result) {
        result = ini.setValue(kServerSection, kPortKey, QString::number(port));
    }
    if (result) {
        result = ini.save(fileName);
    }
    return result;
}
