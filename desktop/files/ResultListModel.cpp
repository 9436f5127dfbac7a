#include "ResultListModel.h"

#include <algorithm>

#include "FileRules.h"

ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultListModel::setHits(QList<SearchHit> hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
        if (a.kind != b.kind) {
            return a.kind == ItemKind::Folder;
        }
        return FileRules::compareNames(a.name, b.name) < 0;
    });
    beginResetModel();
    m_hits = std::move(hits);
    m_looks.clear();
    endResetModel();
}

void ResultListModel::clear() {
    setHits({});
}

void ResultListModel::removeHit(int row) {
    if (row < 0 || row >= m_hits.size()) {
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_hits.removeAt(row);
    // Looks are kept by row number: the rows below move up.
    QHash<int, Look> looks;
    for (auto it = m_looks.cbegin(); it != m_looks.cend(); ++it) {
        if (it.key() != row) {
            looks.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
        }
    }
    m_looks = std::move(looks);
    endRemoveRows();
}

QList<FileRow> ResultListModel::asRows() const {
    QList<FileRow> rows;
    rows.reserve(m_hits.size());
    for (const SearchHit& h : m_hits) {
        FileRow r;
        r.name = h.name;
        r.kind = h.kind;
        rows.append(r);
    }
    return rows;
}

void ResultListModel::setKindIcons(const QIcon& file, const QIcon& folder) {
    m_fileIcon = file;
    m_folderIcon = folder;
}

void ResultListModel::setRowLook(int row, const QIcon& icon, const QString& typeName) {
    m_looks.insert(row, Look{icon, typeName});
    emit dataChanged(index(row, Name), index(row, Type), {Qt::DecorationRole, Qt::DisplayRole});
}

QString ResultListModel::title(int column) {
    switch (column) {
        case Name:
            return tr("Name");
        case Type:
            return tr("Type");
        case FolderPath:
            return tr("Folder path");
        default:
            return QString();
    }
}

int ResultListModel::columnWidth(int column) {
    static const int widths[] = {280, 120, 380};
    return column >= 0 && column < ColumnCount ? widths[column] : 100;
}

void ResultListModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_hits.isEmpty()) {
        emit dataChanged(index(0, Type), index(rowCount() - 1, Type), {Qt::DisplayRole});
    }
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount();
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_hits.size()) {
        return {};
    }
    const SearchHit& h = m_hits.at(index.row());
    if (role == KindRole) {
        return int(h.kind);
    }
    const auto look = m_looks.constFind(index.row());
    if (role == Qt::DecorationRole && index.column() == Name) {
        if (look != m_looks.cend() && !look->icon.isNull()) {
            return look->icon;
        }
        return h.kind == ItemKind::Folder ? m_folderIcon : m_fileIcon;
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
        case Name:
            return h.name;
        case Type:
            if (h.kind == ItemKind::Folder) {
                return tr("Folder");
            }
            return look != m_looks.cend() ? look->typeName : QString();
        case FolderPath:
            return h.folder;
        default:
            return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return title(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
