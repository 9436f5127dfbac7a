#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// The file manager's actions (objectName, shortcut, caption in both languages) and its six menus.
// Actions whose commands are not built yet stay disabled until marked ready.
class FileActions : public QObject {
    Q_OBJECT

public:
    // The actions are added to the window, so their shortcuts work anywhere in it.
    explicit FileActions(QWidget* window);

    QAction* action(const QString& name) const { return m_actions.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    QStringList actionNames() const { return m_actions.keys(); }

    void setReady(const QString& name, bool ready);
    bool ready(const QString& name) const { return m_ready.contains(name); }
    // Explorer mode: no Download/Upload.
    void setExplorer(bool explorer);
    // focusedView: 0 none yet, 1 local, 2 remote (Download/Upload follows the pane).
    void retranslate(int focusedView);
    // Whenever a function, file or edit menu opens: Open File, Copy, Cut (and Paste while the
    // clipboard is filled) only for the local pane.
    void PopupState(bool localFocused, bool clipboardFilled);

private:
    QAction* add(const char* name, const QKeySequence& key);
    QMenu* addMenu(const char* name, QWidget* window, const QStringList& actions);
    void applyEnabled(const QString& name, bool wanted);

    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QSet<QString> m_ready;
    bool m_explorer = false;
};
