#include "FileListModel.h"

#include <QDateTime>
#include <QLocale>

#include "FileRules.h"

FileListModel::FileListModel(bool remote, QObject* parent) : QAbstractTableModel(parent), m_remote(remote) {}

void FileListModel::setListing(const FileListing& listing) {
    beginResetModel();
    m_folder = listing.folder;
    m_rows = listing.rows;
    m_looks.clear();
    endResetModel();
}

void FileListModel::clear() {
    beginResetModel();
    m_folder.clear();
    m_rows.clear();
    m_looks.clear();
    endResetModel();
}

void FileListModel::setKindIcons(const QIcon& file, const QIcon& folder, const QIcon& parent) {
    m_fileIcon = file;
    m_folderIcon = folder;
    m_parentIcon = parent;
}

void FileListModel::setRowLook(int row, const QIcon& icon, const QString& typeName, qint64 modified) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    m_looks.insert(row, Look{icon, typeName, modified});
    emit dataChanged(index(row, Name), index(row, Date), {Qt::DecorationRole, Qt::DisplayRole});
}

QString FileListModel::title(int column, bool remote) {
    switch (column) {
        case Name:
            return tr("Name");
        case Type:
            return tr("Type");
        case Size:
            return tr("Size");
        case Date:
            return tr("Date modified");
        case Rights:
            return remote ? tr("Rights") : tr("Attr");
        default:
            return QString();
    }
}

int FileListModel::columnWidth(int column, bool remote) {
    switch (column) {
        case Name:
            return 280;
        case Type:
        case Date:
            return 120;
        case Size:
            return 70;
        case Rights:
            // Both columns show nine permission letters: wide enough for them (designed 60 and 40).
            Q_UNUSED(remote);
            return 80;
        default:
            return 0;
    }
}

void FileListModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_rows.isEmpty()) {
        emit dataChanged(index(0, Type), index(rowCount() - 1, Type), {Qt::DisplayRole});
    }
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount();
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return QVariant();
    }
    const FileRow& r = m_rows.at(index.row());
    if (role == KindRole) {
        return int(r.kind);
    }
    if (role == Qt::DecorationRole && index.column() == Name) {
        if (r.kind == ItemKind::File) {
            const auto look = m_looks.constFind(index.row());
            return look != m_looks.cend() && !look->icon.isNull() ? look->icon : m_fileIcon;
        }
        return r.kind == ItemKind::Folder ? m_folderIcon : m_parentIcon;
    }
    if (role == Qt::TextAlignmentRole && index.column() == Size) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return QVariant();
    }
    if (r.kind == ItemKind::Parent) {
        return index.column() == Name ? QVariant(r.name) : QVariant();
    }
    switch (index.column()) {
        case Name:
            return r.name;
        case Type:
            if (r.kind == ItemKind::Folder) {
                return tr("Folder");
            }
            return m_looks.value(index.row()).typeName;
        case Size:
            return r.kind == ItemKind::File ? FileRules::FormatFileSize(r.size) : QString();
        case Date: {
            const qint64 modified = r.modified ? r.modified : m_looks.value(index.row()).modified;
            return modified ? QLocale().toString(QDateTime::fromSecsSinceEpoch(modified), QLocale::ShortFormat)
                            : QString();
        }
        case Rights:
            return r.rights;
        default:
            return QVariant();
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return title(section, m_remote);
    }
    return QVariant();
}
