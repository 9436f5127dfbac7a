#include "TunnelListModel.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFont>

#include "SqlDatabase.h"
#include "StoreSql.h"

namespace {

struct ColumnInfo {
    const char* field;
    const char* label;
    int width;
};

const ColumnInfo kColumns[] = {
    {"ID", nullptr, 0},
    {"TunnelName", QT_TRANSLATE_NOOP("TunnelListModel", "Tunnel Name"), 30},
    {"LocalPort", QT_TRANSLATE_NOOP("TunnelListModel", "Local Port"), 10},
    {"SSHHost", QT_TRANSLATE_NOOP("TunnelListModel", "SSH Host"), 21},
    {"SSHPort", QT_TRANSLATE_NOOP("TunnelListModel", "SSH Port"), 0},
    {"SSHUser", QT_TRANSLATE_NOOP("TunnelListModel", "SSH User"), 20},
    {"SSHPassword", QT_TRANSLATE_NOOP("TunnelListModel", "SSH Password"), 20},
    {"RemoteHost", QT_TRANSLATE_NOOP("TunnelListModel", "Remote Host"), 21},
    {"RemotePort", QT_TRANSLATE_NOOP("TunnelListModel", "Remote Port"), 0},
    {"RemoteMAC", QT_TRANSLATE_NOOP("TunnelListModel", "Remote Mac"), 0},
    {"Enable", QT_TRANSLATE_NOOP("TunnelListModel", "Enable"), 6},
    {"Remark", nullptr, 30},
    {"", QT_TRANSLATE_NOOP("TunnelListModel", "State"), 30},
};

const QColor kReconnecting(0xB3, 0x50, 0x00);  // dark orange
const QColor kFailed(0x80, 0x80, 0x80);

bool isNumeric(int column) {
    return column == TunnelListModel::ID || column == TunnelListModel::LocalPort ||
           column == TunnelListModel::SSHPort || column == TunnelListModel::RemotePort;
}

}  // namespace

TunnelListModel::TunnelListModel(QObject* parent) : QAbstractTableModel(parent) {}

Result TunnelListModel::reload(SqlDatabase& db, const QString& orderLine) {
    SqlStatement q(db, StoreSql::selall_tarnwick_select + QLatin1Char('\n') + orderLine);
    SqlRows rows;
    Result r = q.fetchAll(rows);
    if (!r) {
        return r;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_sourceColumn.clear();
    for (int c = 0; c < ColumnCount; ++c) {
        m_sourceColumn << m_rows.columnIndex(QLatin1String(kColumns[c].field));
    }
    applyFilter();
    endResetModel();
    return r;
}

void TunnelListModel::setFiltering(bool on) {
    beginResetModel();
    m_filtering = on;
    applyFilter();
    endResetModel();
}

void TunnelListModel::applyFilter() {
    m_visible.clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!m_filtering || m_filter.accepts([&](const QString& field) { return m_rows.value(row, field); })) {
            m_visible << row;
        }
    }
}

void TunnelListModel::setRunningIds(const QSet<qint64>& ids) {
    m_running = ids;
    if (!m_visible.isEmpty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
    }
}

void TunnelListModel::setConnectingId(qint64 id) {
    if (id == m_connecting) {
        return;
    }
    const qint64 before = m_connecting;
    m_connecting = id;
    for (const qint64 changed : {before, id}) {
        if (const int row = changed ? rowOfId(changed) : -1; row >= 0) {
            emit dataChanged(index(row, TunnelName), index(row, TunnelName), {Qt::DisplayRole});
        }
    }
}

void TunnelListModel::setStatus(qint64 id, const RowStatus& status) {
    if (status.state == Stopped) {
        m_status.remove(id);
    } else {
        m_status.insert(id, status);
    }
    if (const int row = rowOfId(id); row >= 0) {
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

QString TunnelListModel::stateText(const RowStatus& status) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("TunnelListModel", text); };
    const QString error = status.error.section(QLatin1Char('\n'), 0, 0);
    switch (status.state) {
        case Connecting:
            return tr("Connecting…");
        case Running:
            return tr("Running");
        case Reconnecting: {
            const QString text = tr("Reconnecting (attempt %1, next try in %2 s)")
                                     .arg(status.attempt)
                                     .arg(QString::number(status.nextTryMs / 1000.0, 'f', 1));
            return error.isEmpty() ? text : text + QStringLiteral(": ") + error;
        }
        case Failed:
            return tr("Failed: %1").arg(error);
        default:
            return tr("Stopped");
    }
}

bool TunnelListModel::isRunning(int row) const {
    return row >= 0 && row < m_visible.size() && m_running.contains(idAt(row));
}

std::optional<TunnelRecord> TunnelListModel::record(int row) const {
    if (row < 0 || row >= m_visible.size()) {
        return std::nullopt;
    }
    return TunnelRecord::fromRows(m_rows, m_visible[row]);
}

qint64 TunnelListModel::idAt(int row) const {
    if (row < 0 || row >= m_visible.size()) {
        return 0;
    }
    return value(m_visible[row], ID).toLongLong();
}

int TunnelListModel::rowOfId(qint64 id) const {
    for (int row = 0; row < m_visible.size(); ++row) {
        if (idAt(row) == id) {
            return row;
        }
    }
    return -1;
}

int TunnelListModel::locate(int column, const QString& text) const {
    if (column < 0 || column >= ColumnCount) {
        return -1;
    }
    for (int row = 0; row < m_visible.size(); ++row) {
        if (TunnelFilter::fieldText(value(m_visible[row], column)).startsWith(text, Qt::CaseInsensitive)) {
            return row;
        }
    }
    return -1;
}

QString TunnelListModel::fieldName(int column) {
    return column >= 0 && column < ColumnCount ? QLatin1String(kColumns[column].field) : QString();
}

int TunnelListModel::columnOfField(const QString& field) {
    if (field.isEmpty()) {
        return -1;
    }
    for (int c = 0; c < ColumnCount; ++c) {
        if (field.compare(QLatin1String(kColumns[c].field), Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

QString TunnelListModel::label(int column) {
    if (column < 0 || column >= ColumnCount || !kColumns[column].label) {
        return QString();
    }
    return QCoreApplication::translate("TunnelListModel", kColumns[column].label);
}

int TunnelListModel::displayWidth(int column) {
    return column >= 0 && column < ColumnCount ? kColumns[column].width : 0;
}

void TunnelListModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int TunnelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

int TunnelListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TunnelListModel::value(int sourceRow, int column) const {
    const int source = m_sourceColumn.value(column, -1);
    if (source < 0 || sourceRow < 0 || sourceRow >= m_rows.size()) {
        return QVariant();
    }
    return m_rows.rows[sourceRow].value(source);
}

QVariant TunnelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_visible.size()) {
        return QVariant();
    }
    const int column = index.column();
    const RowStatus status = m_status.value(idAt(index.row()));
    switch (role) {
        case Qt::DisplayRole: {
            if (column == State) {
                return stateText(status);
            }
            const QVariant v = value(m_visible[index.row()], column);
            if (column == Enable) {
                if (v.isNull()) {
                    return QString();
                }
                return v.toInt() == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
            }
            if (column == TunnelName && m_connecting != 0 && idAt(index.row()) == m_connecting) {
                return QString(TunnelFilter::fieldText(v) + QStringLiteral(" (") +
                               QCoreApplication::translate("TunnelListModel", "Connecting…") + QLatin1Char(')'));
            }
            return TunnelFilter::fieldText(v);
        }
        case Qt::ForegroundRole:
            if (status.state == Reconnecting) {
                return QBrush(kReconnecting);
            }
            if (status.state == Failed) {
                return QBrush(kFailed);
            }
            if (isRunning(index.row())) {
                return QBrush(Qt::red);
            }
            return QVariant();
        case Qt::FontRole:
            if (status.state == Reconnecting || (status.state == Failed && column == State)) {
                QFont font;
                font.setItalic(status.state == Reconnecting);
                font.setBold(status.state == Failed);
                return font;
            }
            return QVariant();
        case Qt::ToolTipRole:
            if (column == State && !status.error.isEmpty()) {
                return status.error;
            }
            return QVariant();
        case Qt::TextAlignmentRole:
            return isNumeric(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                     : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QVariant();
    }
}

QVariant TunnelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return label(section);
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        return QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
