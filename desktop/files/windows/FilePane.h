#pragma once

#include <QFileIconProvider>
#include <QList>
#include <QString>
#include <QWidget>

#include "FileRow.h"

class FileListModel;
class PathTreePanel;
class QLineEdit;
class QMenu;
class QTreeView;

// One pane of the file manager: the read-only path box, the path tree panel and the list of rows, with
// the list's selection helpers. The pane knows nothing of the other pane nor of where its rows come
// from: the window lists a folder and hands the rows in (showListing).
class FilePane : public QWidget {
    Q_OBJECT

public:
    // objectNames of the panel and its parts (local: PLocal, lbLocalDir, PLocalTree, TVLocalTree,
    // BLocalTree, FileViewLocalNew; remote: PRemote, lbRootDir, PRemoteTree, TVRemoteTree, BRemoteTree,
    // FileViewRemoteNew).
    struct Names {
        const char* panel;
        const char* pathBox;
        const char* treePanel;
        const char* tree;
        const char* treeButton;
        const char* view;
    };

    FilePane(bool remote, const Names& names, QWidget* parent = nullptr);

    bool remote() const { return m_remote; }
    FileListModel* model() const { return m_model; }
    QTreeView* view() const { return m_view; }
    QLineEdit* pathBox() const { return m_pathBox; }
    PathTreePanel* treePanel() const { return m_tree; }
    void setContextMenu(QMenu* menu) { m_contextMenu = menu; }

    // The folder's text as the path box shows it, and with a trailing "/" (GetRootDir / GetLocalRootDir).
    QString folderText() const;
    QString rootDir() const;

    // Shows a folder's rows, rebuilds the path tree, and selects the first row named selectName
    // (A to Z folded) when given.
    void showListing(const FileListing& listing, const QString& selectName = QString());
    // No rows; the path box shows ".".
    void clearRows();
    void setBusy(bool busy);
    // Re-labels the columns and the path tree.
    void retranslate();

    // Selection in list order. GetSelNodeCount stops counting at 2.
    QList<int> selectedRows() const;
    int GetSelectedItem() const;
    int GetSelNodeCount() const;
    void ClearSelection();
    // Every row but the parent entry / none / every row but the parent entry toggled.
    void selectAll();
    void selectNone();
    void invertSelection();
    // Selects only this row and makes it the current (focused) one, scrolled into view.
    void selectOnly(int row);
    int currentRow() const;
    // A row of this name (A to Z folded) exists.
    bool LocateFile(const QString& name) const;
    int findName(const QString& name) const;

    // Icons and type names of the rows in view (LoadFileIcon local, LoadDefaultFileIcon remote).
    void loadRowLooks();

signals:
    // Double click or Enter on a row.
    void activated(int row);
    // The list was clicked or took the focus.
    void focusEntered();
    void deletePressed();
    // A node of the path tree asks for its folder.
    void folderChosen(const QString& path, bool selectParent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_remote;
    FileListModel* m_model;
    QLineEdit* m_pathBox;
    PathTreePanel* m_tree;
    QTreeView* m_view;
    QMenu* m_contextMenu = nullptr;
    QFileIconProvider m_icons;
};
