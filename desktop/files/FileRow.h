#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// What a row of a file pane stands for. The values are the item kinds the bookmarks store.
enum class ItemKind : quint8 { File = 0, Folder = 1, Parent = 2 };

// One row of a file pane: a file, a folder or the parent entry "..".
struct FileRow {
    QString name;
    // Remote rows: the nine permission letters of the server's long name; local rows: the permission
    // string ("rwxr-xr-x").
    QString rights;
    // Bytes (files only).
    qint64 size = 0;
    // Modification time in seconds since the epoch (UTC); 0 when unknown.
    qint64 modified = 0;
    ItemKind kind = ItemKind::File;
    // False when the name cannot name a path: it holds "/" (or is not valid UTF-8 on a server). Such a
    // row is shown as received and never used to build a path.
    bool usable = true;
};

// The rows of one folder, in display order, and the folder's absolute path.
struct FileListing {
    QString folder;
    QList<FileRow> rows;
};

Q_DECLARE_METATYPE(FileListing)
