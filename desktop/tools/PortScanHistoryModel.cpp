#include "PortScanHistoryModel.h"

PortScanHistoryModel::PortScanHistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

void PortScanHistoryModel::setRows(const QList<PortScanHistoryRow>& rows) {
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void PortScanHistoryModel::removeRowAt(int row) {
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int PortScanHistoryModel::displayWidth(int column) {
    // The Known ports column has no width of its own: its title sets it.
    static const int widths[] = {30, 6, 6, 0, 6, 100};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

int PortScanHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PortScanHistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PortScanHistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole) {
        return {};
    }
    const PortScanHistoryRow& r = m_rows[index.row()];
    const auto yesNo = [](bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); };
    switch (index.column()) {
        case HOST:
            return r.HOST;
        case FROMPORT:
            return r.FROMPORT;
        case TOPORT:
            return r.TOPORT;
        case KNOWPORT:
            return yesNo(r.KNOWPORT);
        case ISPORTLIST:
            return yesNo(r.ISPORTLIST);
        case PORTLIST:
            return r.PORTLIST;
        default:
            return {};
    }
}

QVariant PortScanHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char* const labels[] = {"Host", "From port", "To port", "Known ports", "Port list", "List"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(labels[section]) : QVariant();
}
