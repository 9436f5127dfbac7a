#include "LoginsModel.h"

#include "TunnelStore.h"

LoginsModel::LoginsModel(TunnelStore& store, QObject* parent) : QAbstractTableModel(parent), m_store(store) {
    appendEmptyRow();
}

Result LoginsModel::load(qint64 tunnelId) {
    QList<LoginRecord> logins;
    Result r = m_store.logins(tunnelId, logins);
    beginResetModel();
    m_tunnelId = tunnelId;
    m_rows.clear();
    for (const LoginRecord& l : logins) {
        m_rows.append({l, false});
    }
    m_rows.append({LoginRecord{0, tunnelId, {}, {}, {}}, false});
    endResetModel();
    return r;
}

void LoginsModel::appendEmptyRow() {
    m_rows.append({LoginRecord{0, m_tunnelId, {}, {}, {}}, false});
}

bool LoginsModel::blank(const LoginRecord& l) {
    return l.TUser.isEmpty() && l.TPassword.isEmpty() && l.Remark.isEmpty();
}

bool LoginsModel::isNewRow(int row) const {
    return row >= 0 && row < m_rows.size() && m_rows.at(row).login.ID == 0;
}

Result LoginsModel::post(int row) {
    if (row < 0 || row >= m_rows.size() || !m_rows.at(row).dirty) {
        return Result::success();
    }
    Row& r = m_rows[row];
    if (r.login.ID == 0) {
        if (blank(r.login)) {
            r.dirty = false;  // an insert left empty is dropped, as in any grid
            return Result::success();
        }
        r.login.TUNNELID = m_tunnelId;
        Result res = m_store.insertLogin(r.login);
        if (!res) {
            return res;
        }
    } else {
        Result res = m_store.updateLogin(r.login);
        if (!res) {
            return res;
        }
    }
    r.dirty = false;
    return Result::success();
}

Result LoginsModel::postAll() {
    for (int row = 0; row < m_rows.size(); ++row) {
        Result r = post(row);
        if (!r) {
            return r;
        }
    }
    return Result::success();
}

bool LoginsModel::isEmpty() const {
    for (const Row& r : m_rows) {
        if (r.login.ID != 0 || (r.dirty && !blank(r.login))) {
            return false;
        }
    }
    return true;
}

Result LoginsModel::removeLogin(int row) {
    if (row < 0 || row >= m_rows.size()) {
        return Result::success();
    }
    if (m_rows.at(row).login.ID != 0) {
        Result r = m_store.deleteLogin(m_rows.at(row).login.ID);
        if (!r) {
            return r;
        }
    }
    if (row == m_rows.size() - 1) {
        // The empty row for a new login stays; only what was typed into it goes.
        m_rows[row] = {LoginRecord{0, m_tunnelId, {}, {}, {}}, false};
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return Result::success();
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return Result::success();
}

Result LoginsModel::removeAll() {
    Result r = m_store.deleteTunnelLogins(m_tunnelId);
    Result reloaded = load(m_tunnelId);
    return r ? reloaded : r;
}

void LoginsModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int LoginsModel::maxLength(int column) {
    return column == ColRemark ? 1024 : 254;
}

int LoginsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int LoginsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LoginsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    const LoginRecord& l = m_rows.at(index.row()).login;
    switch (index.column()) {
        case ColUser:
            return l.TUser;
        case ColPassword:
            return l.TPassword;
        case ColRemark:
            return l.Remark;
        default:
            return {};
    }
}

bool LoginsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size()) {
        return false;
    }
    const QString text = value.toString().left(maxLength(index.column()));
    Row& r = m_rows[index.row()];
    QString* field = index.column() == ColUser       ? &r.login.TUser
                     : index.column() == ColPassword ? &r.login.TPassword
                                                     : &r.login.Remark;
    if (*field == text) {
        return true;
    }
    *field = text;
    r.dirty = true;
    emit dataChanged(index, index);
    if (index.row() == m_rows.size() - 1) {
        const int row = static_cast<int>(m_rows.size());
        beginInsertRows(QModelIndex(), row, row);
        appendEmptyRow();
        endInsertRows();
        emit headerDataChanged(Qt::Vertical, row - 1, row);
    }
    return true;
}

Qt::ItemFlags LoginsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant LoginsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        if (section == m_rows.size() - 1) {
            return QStringLiteral("*");
        }
        return section + 1;
    }
    switch (section) {
        case ColUser:
            return tr("User");
        case ColPassword:
            return tr("Password");
        case ColRemark:
            return tr("Remark");
        default:
            return {};
    }
}
