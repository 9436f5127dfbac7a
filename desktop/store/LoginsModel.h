#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "LoginRecord.h"
#include "Result.h"

class TunnelStore;

// The extra logins of one tunnel as an editable table (User, Password, Remark). The last row is always
// an empty row for a new login; typing into it makes it a pending login and opens a new empty row.
// A changed row is stored by post() (the window posts a row when the user leaves it and every row on
// close); a new login gets the tunnel's ID.
class LoginsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ColUser = 0, ColPassword = 1, ColRemark = 2, ColumnCount = 3 };

    explicit LoginsModel(TunnelStore& store, QObject* parent = nullptr);

    Result load(qint64 tunnelId);
    qint64 tunnelId() const { return m_tunnelId; }

    // Stores the row when it was changed.
    Result post(int row);
    Result postAll();
    // True when there is no stored login and no pending one.
    bool isEmpty() const;
    bool isNewRow(int row) const;
    const LoginRecord& login(int row) const { return m_rows.at(row).login; }
    // Deletes the login of this row (a pending one is only discarded).
    Result removeLogin(int row);
    // Deletes every login of the tunnel and reads the list again.
    Result removeAll();
    // Column titles follow the interface language.
    void retranslate();

    static int maxLength(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        LoginRecord login;
        bool dirty = false;
    };
    void appendEmptyRow();
    static bool blank(const LoginRecord& l);

    TunnelStore& m_store;
    qint64 m_tunnelId = 0;
    QList<Row> m_rows;
};
