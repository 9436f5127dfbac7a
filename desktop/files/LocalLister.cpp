#include "LocalLister.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "FileRules.h"

namespace {

const QFileDevice::Permission kModeBits[] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
                                             QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                             QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};

}  // namespace

QString LocalLister::normalise(const QString& path) {
    QString p = path.trimmed();
    if (p.isEmpty()) {
        return QString();
    }
    if (p.size() > 1 && p.endsWith(QLatin1Char('/'))) {
        p.chop(1);
    }
    return QDir::cleanPath(QDir(p).absolutePath());
}

std::optional<FileListing> LocalLister::list(const QString& path) {
    const QString folder = normalise(path);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    FileListing listing;
    listing.folder = folder;
    if (!QDir(folder).isRoot()) {
        FileRow parent;
        parent.name = QStringLiteral("..");
        parent.kind = ItemKind::Parent;
        listing.rows.append(parent);
    }
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        FileRow row;
        row.name = info.fileName();
        row.kind = info.isDir() ? ItemKind::Folder : ItemKind::File;
        row.size = row.kind == ItemKind::File ? info.size() : 0;
        // Only the owner, group and other bits: they come with the one stat; asking for all permissions
        // would also ask the system what this process may do, three more calls per entry.
        QFileDevice::Permissions permissions;
        for (const QFileDevice::Permission p : kModeBits) {
            if (info.permission(p)) {
                permissions |= p;
            }
        }
        row.rights = FileRules::permissionString(permissions);
        listing.rows.append(row);
    }
    FileRules::sortRows(listing.rows);
    return listing;
}
