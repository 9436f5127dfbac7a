#include "ReferenceLists.h"

#include <QDir>
#include <QFileInfo>

QString ReferenceLists::fileName(int whatDb) {
    switch (whatDb) {
    case kAddressSpace: return QStringLiteral("ipv4-address-space.csv");
    case kTldServers: return QStringLiteral("tld_serv_list");
    case kOui: return QStringLiteral("oui.txt");
    default: return QString();
    }
}

QString ReferenceLists::path(const QString& folder, int whatDb) {
    return QDir(folder).filePath(fileName(whatDb));
}

bool ReferenceLists::outOfDate(const QString& filePath, const QDateTime& now) {
    const QFileInfo info(filePath);
    if (!info.exists()) {
        return true;
    }
    const double days = double(info.lastModified().msecsTo(now)) / (24.0 * 3600.0 * 1000.0);
    return days > kMaxAgeDays;
}
