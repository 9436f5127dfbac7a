#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "PortScanHistory.h"

// The rows of the scan history as the history grid shows them ("Yes"/"No" for the two ticks).
class PortScanHistoryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { HOST, FROMPORT, TOPORT, KNOWPORT, ISPORTLIST, PORTLIST, ColumnCount };

    explicit PortScanHistoryModel(QObject* parent = nullptr);

    void setRows(const QList<PortScanHistoryRow>& rows);
    void removeRowAt(int row);
    const PortScanHistoryRow& row(int r) const { return m_rows[r]; }
    static int displayWidth(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<PortScanHistoryRow> m_rows;
};
