#include "OpenPortsModel.h"

#include <algorithm>

OpenPortsModel::OpenPortsModel(QObject* parent) : QAbstractTableModel(parent) {}

void OpenPortsModel::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void OpenPortsModel::append(const OpenPort& port) {
    const auto before = [](const OpenPort& a, const OpenPort& b) {
        const int byHost = QString::compare(a.host, b.host, Qt::CaseInsensitive);
        return byHost != 0 ? byHost < 0 : a.port < b.port;
    };
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), port, before);
    const int r = int(at - m_rows.begin());
    beginInsertRows(QModelIndex(), r, r);
    m_rows.insert(r, port);
    endInsertRows();
}

int OpenPortsModel::displayWidth(int column) {
    static const int widths[] = {40, 7, 40};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

int OpenPortsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OpenPortsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OpenPortsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole) {
        return {};
    }
    const OpenPort& p = m_rows[index.row()];
    switch (index.column()) {
        case HOST:
            return p.host;
        case PORT:
            return p.port;
        case PORTDESCRIPT:
            return p.description;
        default:
            return {};
    }
}

QVariant OpenPortsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char* const labels[] = {"Host", "Port", "Port Description"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(labels[section]) : QVariant();
}
