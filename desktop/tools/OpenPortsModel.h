#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "PortScanner.h"

// The table of open ports found by the last scan (TableIPPORT): HOST, PORT, PORTDESCRIPT, kept in the
// order of its index IND1 on "HOST;PORT".
class OpenPortsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { HOST, PORT, PORTDESCRIPT, ColumnCount };

    explicit OpenPortsModel(QObject* parent = nullptr);

    void clear();
    void append(const OpenPort& port);
    const OpenPort& row(int r) const { return m_rows[r]; }
    const QList<OpenPort>& rows() const { return m_rows; }
    static int displayWidth(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<OpenPort> m_rows;
};
