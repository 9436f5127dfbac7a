#include "ServerIniFields.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "ServerConfPaths.h"
#include "ServerIni.h"

namespace {
const QString kPathSection = QStringLiteral("DATABASEPATH");
const QString kPathKey = QStringLiteral("PATH");
const QString kServerSection = QStringLiteral("SERVER");
const QString kPortKey = QStringLiteral("DSPORT");
const QString kTlsKey = QStringLiteral("TLS");
const QString kTlsCertKey = QStringLiteral("TLSCERT");
const QString kTlsKeyKey = QStringLiteral("TLSKEY");
}  // namespace

Result ServerIniFields::read(const QString& fileName, ServerIniFields& out) {
    out = ServerIniFields();
    out.databasePath = ServerConfPaths::defaultDatabasePath();
    out.port = ServerConfPaths::defaultPort();
    // A new file serves HTTPS; an existing one without the key stays as the server reads it (off).
    out.tls = !QFile::exists(fileName);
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
    if (ini.hasValue(kServerSection, kTlsKey)) {
        out.tls = ini.value(kServerSection, kTlsKey).trimmed() == QLatin1String("1");
    }
    out.tlsCertificate = ini.value(kServerSection, kTlsCertKey).trimmed();
    out.tlsKey = ini.value(kServerSection, kTlsKeyKey).trimmed();
    return Result::success();
}

Result ServerIniFields::write(const QString& fileName) const {
    ServerIni ini;
    Result result = ini.load(fileName);
    const auto set = [&](const QString& section, const QString& key, const QString& value, bool always = true) {
        if (result && (always || !value.isEmpty() || ini.hasValue(section, key))) {
            result = ini.setValue(section, key, value);
        }
    };
    set(kPathSection, kPathKey, databasePath);
    set(kServerSection, kPortKey, QString::number(port));
    if (tls || ini.hasValue(kServerSection, kTlsKey)) {
        set(kServerSection, kTlsKey, tls ? QStringLiteral("1") : QStringLiteral("0"));
    }
    set(kServerSection, kTlsCertKey, tlsCertificate.trimmed(), false);
    set(kServerSection, kTlsKeyKey, tlsKey.trimmed(), false);
    if (!result) {
        return result;
    }
    // The file is replaced by a new one, which would belong to whoever saves it: as root, the service's
    // user could no longer read its own INI file. It keeps the old file's owner, a new file gets its folder's.
    struct stat before {};
    const QByteArray name = QFile::encodeName(fileName);
    const bool known = ::stat(name.constData(), &before) == 0 ||
                       ::stat(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), &before) == 0;
    result = ini.save(fileName);
    if (result && known && geteuid() == 0 && (before.st_uid != 0 || before.st_gid != 0) &&
        ::chown(name.constData(), before.st_uid, before.st_gid) != 0) {
        result = Result::failure(QStringLiteral("Cannot give %1 back to its owner").arg(fileName));
    }
    return result;
}
