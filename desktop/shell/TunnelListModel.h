#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

#include <optional>

#include "Result.h"
#include "SqlStatement.h"
#include "TunnelFilter.h"
#include "TunnelRecord.h"

class SqlDatabase;

// The tunnel list behind the main window's grid: the rows of the tunnel list query in its current order,
// narrowed by the search filter while filtering is on. Rows of running tunnels are drawn in red.
class TunnelListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The grid's columns, in order.
    enum Column {
        ID,
        TunnelName,
        LocalPort,
        SSHHost,
        SSHPort,
        SSHUser,
        SSHPassword,
        RemoteHost,
        RemotePort,
        RemoteMAC,
        Enable,
        Remark,
        ColumnCount
    };

    explicit TunnelListModel(QObject* parent = nullptr);

    // Runs "select * from tarnwick" with the given order line; the rows are kept when it fails.
    Result reload(SqlDatabase& db, const QString& orderLine);

    TunnelFilter& filter() { return m_filter; }
    const TunnelFilter& filter() const { return m_filter; }
    bool filtering() const { return m_filtering; }
    // Switches filtering on or off and applies the filter list as it is now.
    void setFiltering(bool on);

    void setRunningIds(const QSet<qint64>& ids);
    const QSet<qint64>& runningIds() const { return m_running; }
    // The tunnel that connects right now (0: none): its name reads "… (Connecting…)".
    void setConnectingId(qint64 id);
    qint64 connectingId() const { return m_connecting; }
    bool isRunning(int row) const;

    // The record shown in a row (after filtering), or nullopt.
    std::optional<TunnelRecord> record(int row) const;
    qint64 idAt(int row) const;
    int rowOfId(qint64 id) const;
    // The first row whose field starts with the text, ignoring letter case; -1 when none.
    int locate(int column, const QString& text) const;
    // Rows of the query, filtered or not.
    int totalRows() const { return static_cast<int>(m_rows.size()); }

    static QString fieldName(int column);
    static int columnOfField(const QString& field);
    // The column title in the current language (empty for the ID column).
    static QString label(int column);
    // Display width in characters (0 when the design gives none).
    static int displayWidth(int column);
    // Tells the views that the titles changed (after a language switch).
    void retranslate();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant value(int sourceRow, int column) const;
    void applyFilter();

    SqlRows m_rows;
    QList<int> m_sourceColumn;  // grid column -> column of m_rows (-1 when the query lacks it)
    QList<int> m_visible;       // shown rows -> rows of m_rows
    TunnelFilter m_filter;
    bool m_filtering = false;
    QSet<qint64> m_running;
    qint64 m_connecting = 0;
};
