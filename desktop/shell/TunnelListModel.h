#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

#include "Result.h"
#include "SqlStatement.h"
#include "TunnelFilter.h"
#include "TunnelRecord.h"

class SqlDatabase;

// The tunnel list behind the main window's grid: the rows of the tunnel list query in its current order,
// narrowed by the search filter while filtering is on. Rows of running tunnels are drawn in red, rows of
// reconnecting ones in dark orange italics, failed ones in grey; the last column tells each tunnel's state.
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
        State,
        ColumnCount
    };

    // A tunnel's state as the engine tells it (the same numbers as TunnelController::State).
    enum RowState { Stopped = 0, Connecting = 1, Running = 2, Reconnecting = 3, Failed = 4 };
    struct RowStatus {
        int state = Stopped;
        int attempt = 0;    // Reconnecting: the coming attempt
        int nextTryMs = 0;  // Reconnecting: its delay
        QString error;      // Reconnecting: the last error; Failed: why (shown as the cell's tip)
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
    void setStatus(qint64 id, const RowStatus& status);
    RowStatus status(qint64 id) const { return m_status.value(id); }
    // The State column's words for a status, in the current language.
    static QString stateText(const RowStatus& status);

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
    QHash<qint64, RowStatus> m_status;  // tunnels not stopped
};
