#pragma once

#include <QDialog>
#include <QFileIconProvider>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include "BookmarkStore.h"
#include "FileSearch.h"
#include "Result.h"

class QAction;
class QMenu;
class QToolButton;
class QTreeView;
class ResultListModel;
class TFrmSFTP;
class WorkingPanel;

// The results window of the file manager (FrmResult): the matches of a search (TYPESEARCH 1) or the
// bookmarks of the focused pane (TYPESEARCH 2). Created with the file manager and reused; each showing
// is modal to the file manager but leaves the event loop alone. Its commands act on the file manager's
// focused pane: open an item's folder there, delete the items themselves (search) or the bookmark rows
// (bookmarks), view a file, open a local file, locate and select rows.
class TFrmResult : public QDialog {
    Q_OBJECT

public:
    enum Mode { SearchResults = 1, Bookmarks = 2 };

    explicit TFrmResult(TFrmSFTP& owner);
    ~TFrmResult() override;

    int TYPESEARCH() const { return m_type; }
    void setTYPESEARCH(int type) { m_type = type; }
    int LANG() const { return m_lang; }
    const QString& SearchPatern() const { return m_pattern; }
    void setSearchPatern(const QString& pattern) { m_pattern = pattern; }

    // Rows: cleared before each use, then filled (and sorted) in one go.
    void clearRows();
    void setRows(const QList<SearchHit>& hits);
    void TreeListViewResultAddItem(const QString& FlNam, const QString& FoldPath, int TreeImageIndex);
    ResultListModel* model() const { return m_model; }
    QTreeView* list() const { return m_list; }
    QList<int> selectedRows() const;

    // Sets the captions for the language and mode, loads the row looks and shows the window.
    void showFor(int lang);
    void FormShow();

    QAction* action(const QString& name) const { return m_actions.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    WorkingPanel* workingPanel() const { return m_working; }
    // A delete run is under way.
    bool busy() const { return m_deleting; }

signals:
    // A delete run ended (however it ended).
    void deleteEnded();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addAction(const char* name, const QKeySequence& key);
    QMenu* addMenu(const char* name, const QStringList& actions);
    void retranslate();
    void popupState();
    void loadRowLooks();
    void placeWorking();
    int selectedCount() const;
    int firstSelected() const;

    void Openfolderlocation();
    void AcDeleteExecute();
    void deleteBookmarks();
    void deleteNext();
    void remoteDeleted(quint64 request, const Result& result);
    void endDelete(bool complete);
    void AcViewFileExecute();
    void ActionOpenFileExecute();
    void locate(bool first, bool backward);
    void selectRows(int how);

    TFrmSFTP& m_owner;
    BookmarkStore m_bookmarks;
    int m_type = SearchResults;
    int m_lang = 0;
    QString m_pattern;
    ResultListModel* m_model;
    QTreeView* m_list;
    WorkingPanel* m_working;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QFileIconProvider m_icons;

    // The delete run: the rows still to do (last first), Yes to all, the remote request under way.
    QList<int> m_toDelete;
    bool m_deleting = false;
    bool m_yesToAll = false;
    bool m_remoteDelete = false;
    quint64 m_request = 0;
    QPointer<QObject> m_session;
};
