#include "FileActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace {

struct Caption {
    const char* name;
    const char* text;
    bool translate;
};

// Captions: actions with translate == false read the same in both languages.
const Caption kCaptions[] = {
    {"AcMakeDir", QT_TRANSLATE_NOOP("FileActions", "Make Dir"), true},
    {"AcRename", QT_TRANSLATE_NOOP("FileActions", "Rename"), true},
    {"AcDelete", QT_TRANSLATE_NOOP("FileActions", "Delete"), true},
    {"AcViewFile", QT_TRANSLATE_NOOP("FileActions", "View file"), true},
    {"ActionOpenFile", QT_TRANSLATE_NOOP("FileActions", "Open File/Folder"), true},
    {"AcDownUp", QT_TRANSLATE_NOOP("FileActions", "Download/Upload"), true},
    {"AcProperties", QT_TRANSLATE_NOOP("FileActions", "Properties"), true},
    {"AcCut", QT_TRANSLATE_NOOP("FileActions", "Cut"), true},
    {"AcCopy", QT_TRANSLATE_NOOP("FileActions", "Copy"), true},
    {"AcPaste", QT_TRANSLATE_NOOP("FileActions", "Paste"), true},
    {"AcSearch", QT_TRANSLATE_NOOP("FileActions", "Search"), true},
    {"AcLocate", QT_TRANSLATE_NOOP("FileActions", "Locate"), true},
    {"AcLocateNext", QT_TRANSLATE_NOOP("FileActions", "Locate Next"), true},
    {"ACLocatePrevious", QT_TRANSLATE_NOOP("FileActions", "Locate Previous"), true},
    {"AcSelectAll", QT_TRANSLATE_NOOP("FileActions", "Select all"), true},
    {"AcSelectNone", QT_TRANSLATE_NOOP("FileActions", "Select none"), true},
    {"AcInvertSelection", QT_TRANSLATE_NOOP("FileActions", "Invert Selection"), true},
    {"AcRefresh", QT_TRANSLATE_NOOP("FileActions", "Refresh"), true},
    {"AcShowHideLog", QT_TRANSLATE_NOOP("FileActions", "Show/Hide Log"), true},
    {"AcAddBookmark", "Add bookmark", false},
    {"AcBookmarks", "Bookmarks", false},
    {"DelAllBookmarks", "Delete all bookmarks", false},
    {"AcExit", "Exit", false},
};

// Commands built by this window; the others wait for theirs.
const char* const kBuiltHere[] = {
    "AcLocate",  "AcLocateNext",  "ACLocatePrevious", "AcSelectAll",     "AcSelectNone", "AcInvertSelection",
    "AcRefresh", "AcShowHideLog", "AcAddBookmark",    "DelAllBookmarks", "AcExit"};

// Shown only while the local pane has the focus.
const char* const kLocalOnly[] = {"ActionOpenFile", "AcCopy", "AcCut"};

}  // namespace

FileActions::FileActions(QWidget* window) : QObject(window) {
    add("AcMakeDir", QKeySequence(Qt::Key_F7));
    add("AcRename", QKeySequence(Qt::Key_F2));
    add("AcDelete", QKeySequence());  // the Delete key of either list
    add("AcViewFile", QKeySequence(Qt::Key_F10));
    add("ActionOpenFile", QKeySequence(Qt::Key_F4));
    add("AcDownUp", QKeySequence());
    add("AcProperties", QKeySequence());
    add("AcCut", QKeySequence(Qt::CTRL | Qt::Key_X));
    add("AcCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    add("AcPaste", QKeySequence(Qt::CTRL | Qt::Key_V));
    add("AcSearch", QKeySequence(Qt::CTRL | Qt::Key_S));
    add("AcLocate", QKeySequence(Qt::CTRL | Qt::Key_F));
    add("AcLocateNext", QKeySequence(Qt::Key_F3));
    add("ACLocatePrevious", QKeySequence(Qt::CTRL | Qt::Key_F3));
    add("AcSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    add("AcSelectNone", QKeySequence());
    add("AcInvertSelection", QKeySequence());
    add("AcRefresh", QKeySequence(Qt::Key_F5));
    add("AcShowHideLog", QKeySequence());
    add("AcAddBookmark", QKeySequence());
    add("AcBookmarks", QKeySequence());
    add("DelAllBookmarks", QKeySequence());
    add("AcExit", QKeySequence(Qt::Key_F12));
    for (QAction* a : std::as_const(m_actions)) {
        window->addAction(a);
    }
    for (const char* name : kBuiltHere) {
        m_ready.insert(QLatin1String(name));
    }

    const QStringList function = {
        QStringLiteral("AcMakeDir"),   QStringLiteral("AcRename"),       QStringLiteral("AcDelete"),
        QStringLiteral("AcViewFile"),  QStringLiteral("ActionOpenFile"), QStringLiteral("AcDownUp"),
        QStringLiteral("AcLocate"),    QStringLiteral("AcLocateNext"),   QStringLiteral("ACLocatePrevious"),
        QStringLiteral("AcSearch"),    QStringLiteral("AcCut"),          QStringLiteral("AcCopy"),
        QStringLiteral("AcPaste"),     QStringLiteral("AcShowHideLog"),  QStringLiteral("AcRefresh"),
        QStringLiteral("AcProperties")};
    addMenu("PopupFunction", window, function);
    addMenu("PopupFile", window,
            {QStringLiteral("AcMakeDir"), QStringLiteral("AcRename"), QStringLiteral("AcDelete"),
             QStringLiteral("AcViewFile"), QStringLiteral("ActionOpenFile"), QStringLiteral("AcShowHideLog"),
             QStringLiteral("AcRefresh"), QStringLiteral("AcProperties")});
    addMenu("PopupEdit", window,
            {QStringLiteral("AcCut"), QStringLiteral("AcCopy"), QStringLiteral("AcPaste"), QStringLiteral("AcDownUp")});
    addMenu("PopupSearch", window,
            {QStringLiteral("AcLocate"), QStringLiteral("AcLocateNext"), QStringLiteral("ACLocatePrevious"),
             QStringLiteral("AcSearch")});
    addMenu("PopupSelect", window,
            {QStringLiteral("AcSelectAll"), QStringLiteral("AcSelectNone"), QStringLiteral("AcInvertSelection")});
    addMenu("PopupBookmark", window,
            {QStringLiteral("AcAddBookmark"), QStringLiteral("AcBookmarks"), QStringLiteral("DelAllBookmarks")});
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        applyEnabled(it.key(), true);
    }
}

QAction* FileActions::add(const char* name, const QKeySequence& key) {
    auto* a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    m_actions.insert(a->objectName(), a);
    return a;
}

QMenu* FileActions::addMenu(const char* name, QWidget* window, const QStringList& actions) {
    auto* m = new QMenu(window);
    m->setObjectName(QLatin1String(name));
    for (const QString& a : actions) {
        m->addAction(action(a));
    }
    m_menus.insert(m->objectName(), m);
    return m;
}

void FileActions::applyEnabled(const QString& name, bool wanted) {
    if (QAction* a = action(name)) {
        a->setEnabled(wanted && m_ready.contains(name) && !(m_explorer && name == QLatin1String("AcDownUp")));
    }
}

void FileActions::setReady(const QString& name, bool ready) {
    if (ready) {
        m_ready.insert(name);
    } else {
        m_ready.remove(name);
    }
    applyEnabled(name, true);
}

void FileActions::setExplorer(bool explorer) {
    m_explorer = explorer;
    QAction* downUp = action(QStringLiteral("AcDownUp"));
    downUp->setVisible(!explorer);
    applyEnabled(downUp->objectName(), true);
}

void FileActions::retranslate(int focusedView) {
    for (const Caption& c : kCaptions) {
        QAction* a = action(QLatin1String(c.name));
        const QString text =
            c.translate ? QCoreApplication::translate("FileActions", c.text) : QString::fromUtf8(c.text);
        a->setText(text);
    }
    if (focusedView == 1) {
        action(QStringLiteral("AcDownUp"))->setText(tr("Upload"));
    } else if (focusedView == 2) {
        action(QStringLiteral("AcDownUp"))->setText(tr("Download"));
    }
}

void FileActions::PopupState(bool localFocused, bool clipboardFilled) {
    for (const char* name : kLocalOnly) {
        action(QLatin1String(name))->setVisible(localFocused);
        applyEnabled(QLatin1String(name), localFocused);
    }
    const bool paste = localFocused && clipboardFilled;
    action(QStringLiteral("AcPaste"))->setVisible(paste);
    applyEnabled(QStringLiteral("AcPaste"), paste);
}
