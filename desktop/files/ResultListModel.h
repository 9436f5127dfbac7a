#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include "FileSearch.h"

// The rows of the results window: name, type and the folder that holds the item, with the item's kind
// (KindRole). Rows are kept like the panes': folders before files, then by name. Icons and type names
// are set by the window for the rows in view (setRowLook); folders read "Folder".
class ResultListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Type, FolderPath, ColumnCount };
    enum Role { KindRole = Qt::UserRole + 1 };

    explicit ResultListModel(QObject* parent = nullptr);

    // Replaces every row, sorted.
    void setHits(QList<SearchHit> hits);
    void clear();
    void removeHit(int row);
    const QList<SearchHit>& hits() const { return m_hits; }
    const SearchHit& hit(int row) const { return m_hits.at(row); }
    int rowCount() const { return int(m_hits.size()); }
    // The rows as pane rows (name and kind), for Locate.
    QList<FileRow> asRows() const;

    void setKindIcons(const QIcon& file, const QIcon& folder);
    bool hasRowLook(int row) const { return m_looks.contains(row); }
    void setRowLook(int row, const QIcon& icon, const QString& typeName);

    static QString title(int column);
    static int columnWidth(int column);
    void retranslate();

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Look {
        QIcon icon;
        QString typeName;
    };

    QList<SearchHit> m_hits;
    QHash<int, Look> m_looks;
    QIcon m_fileIcon, m_folderIcon;
};
