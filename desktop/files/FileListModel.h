#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include "FileRow.h"

// The rows of one pane: name, type, size, date modified, and the rights (remote) or attributes (local).
// Each row also carries its item kind (KindRole). Icons and type names of files (and the dates of local
// rows) are set by the window for the rows in view only (setRowLook); folders show "Folder", the parent
// entry nothing.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Type, Size, Date, Rights, ColumnCount };
    enum Role { KindRole = Qt::UserRole + 1 };

    explicit FileListModel(bool remote, QObject* parent = nullptr);

    bool remote() const { return m_remote; }
    // Replaces every row (the listing comes in display order).
    void setListing(const FileListing& listing);
    void clear();
    const QString& folder() const { return m_folder; }
    const QList<FileRow>& rows() const { return m_rows; }
    const FileRow& row(int r) const { return m_rows.at(r); }
    int rowCount() const { return int(m_rows.size()); }

    void setKindIcons(const QIcon& file, const QIcon& folder, const QIcon& parent);
    bool hasRowLook(int row) const { return m_looks.contains(row); }
    // modified: the row's time when its listing brought none (local rows), seconds since the epoch.
    void setRowLook(int row, const QIcon& icon, const QString& typeName, qint64 modified = 0);

    // Column titles in the current language, and the designed widths.
    static QString title(int column, bool remote);
    static int columnWidth(int column, bool remote);
    // The titles and the "Folder" texts follow a language change.
    void retranslate();

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Look {
        QIcon icon;
        QString typeName;
        qint64 modified = 0;
    };

    bool m_remote;
    QString m_folder;
    QList<FileRow> m_rows;
    QHash<int, Look> m_looks;
    QIcon m_fileIcon, m_folderIcon, m_parentIcon;
};
