#include "PortScanSettings.h"

#include <QFile>
#include <QRegularExpression>

#include "IniFile.h"

namespace {

const QString kSection = QStringLiteral("SETTINGS");

// An INI boolean: an integer, 0 false and anything else true; otherwise the default.
bool readBool(const IniFile& ini, const QString& key, bool fallback) {
    bool ok = false;
    const int v = ini.value(kSection, key).trimmed().toInt(&ok);
    return ok ? v != 0 : fallback;
}

int readInt(const IniFile& ini, const QString& key, int fallback, int low, int high) {
    bool ok = false;
    const int v = ini.value(kSection, key).trimmed().toInt(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}

}  // namespace

PortScanSettings PortScanSettings::ReadIni(const QString& iniFile) {
    PortScanSettings s;
    IniFile ini;
    if (!ini.load(iniFile)) {
        return s;
    }
    s.ShowOnlyOpenPorts = readBool(ini, QStringLiteral("SHOWONLYOPENPORTS"), s.ShowOnlyOpenPorts);
    s.SaveHostHistory = readBool(ini, QStringLiteral("SAVEHOSTHISTORY"), s.SaveHostHistory);
    s.ConnectTimeout = readInt(ini, QStringLiteral("CONNECTTIMEOUT"), s.ConnectTimeout, 1, kMaxTimeout);
    s.ParallelProbes = readInt(ini, QStringLiteral("PARALLELPROBES"), s.ParallelProbes, 1, kMaxParallelProbes);
    return s;
}

Result PortScanSettings::WriteIni(const QString& iniFile) const {
    IniFile ini;
    Result r = ini.load(iniFile);
    const std::pair<const char*, QString> values[] = {
        {"SHOWONLYOPENPORTS", ShowOnlyOpenPorts ? QStringLiteral("1") : QStringLiteral("0")},
        {"SAVEHOSTHISTORY", SaveHostHistory ? QStringLiteral("1") : QStringLiteral("0")},
        {"CONNECTTIMEOUT", QString::number(ConnectTimeout)},
        {"PARALLELPROBES", QString::number(ParallelProbes)}};
    for (const auto& [key, value] : values) {
        if (r) {
            r = ini.setValue(kSection, QLatin1String(key), value);
        }
    }
    if (r) {
        r = ini.save(iniFile);
    }
    if (r && !QFile::setPermissions(iniFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        r = Result::failure(QStringLiteral("Cannot make %1 private").arg(iniFile));
    }
    return r;
}

bool PortScanSettings::readTimeout(const QString& text, int& out) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    if (!digits.match(text).hasMatch() || text.contains(QLatin1Char('\n'))) {
        return false;
    }
    const int v = text.toInt();
    if (v < 1 || v > kMaxTimeout) {
        return false;
    }
    out = v;
    return true;
}
