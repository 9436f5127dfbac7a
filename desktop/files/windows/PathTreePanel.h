#pragma once

#include <QString>
#include <QWidget>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The one-row path tree above a pane's list, on a panel that opens downwards. Remote: "/" and the
// current path's folders as a chain. Local: "Desktop", "/", "Home" and "Current Path" with the current
// path's folders. Double-clicking a node asks for its folder and closes the panel.
class PathTreePanel : public QWidget {
    Q_OBJECT

public:
    PathTreePanel(bool remote, const QString& panelName, const QString& treeName, const QString& buttonName,
                  QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    QToolButton* button() const { return m_button; }
    bool expanded() const { return m_expanded; }

    // Rebuilds the nodes for the current folder (OpenTree remote, OpenLocalDrives local).
    void setPath(const QString& path);
    const QString& path() const { return m_path; }
    // Heights: 23 and 80 pixels at 96 dots per inch, scaled to the screen.
    int collapsedHeight() const;
    int expandedHeight() const;
    void expandPanel(bool fullTree);
    void collapsePanel();
    void retranslate();

signals:
    // A node was double-clicked: its folder; selectParent asks for the parent entry to be selected.
    void folderChosen(const QString& path, bool selectParent);

protected:
    void leaveEvent(QEvent* event) override;

private:
    void buttonClicked();
    void itemDoubleClicked(QTreeWidgetItem* item);
    void itemCollapsed(QTreeWidgetItem* item);
    QTreeWidgetItem* addChain(QTreeWidgetItem* top, const QStringList& parts, const QString& root);

    bool m_remote;
    bool m_expanded = false;
    QString m_path;
    QTreeWidget* m_tree;
    QToolButton* m_button;
    QTreeWidgetItem* m_root = nullptr;
};
