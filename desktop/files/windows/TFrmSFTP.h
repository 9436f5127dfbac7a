#pragma once

#include <QDialog>
#include <QString>

#include "BookmarkStore.h"
#include "FileRow.h"
#include "Result.h"
#include "SftpTarget.h"
#include "SshQuestions.h"

class FileActions;
class FileOperations;
class FilePane;
class LocalFolderLoader;
class ProgressPanel;
class PropertiesCommands;
class QAction;
class QMenu;
class QSplitter;
class QToolButton;
class SearchCommands;
class SftpSession;
class TDMData;
class TFrmResult;
class WorkingPanel;
struct FileListing;

// The two-pane file manager. Explorer mode shows the local pane alone; SFTP mode shows the local pane
// on the left and the remote folder of an SFTP session on the right. The window joins its parts (two
// FilePanes, the loaders of local folders and the SFTP session, the actions, the progress and working
// panels); listings run off the UI thread and come back as signals, so the window keeps painting.
class TFrmSFTP : public QDialog {
    Q_OBJECT

public:
    TFrmSFTP(TDMData& data, bool isExplorer, int lang, QWidget* parent = nullptr);
    ~TFrmSFTP() override;

    bool IsExplorer() const { return m_isExplorer; }
    int LANG() const { return m_lang; }
    // 1 local, 2 remote, 0 before the first focus.
    int FocusedView() const { return m_focusedView; }
    TDMData& data() { return m_data; }

    // The show preparation: captions by language, explorer-mode layout, collapsed path trees, and the
    // focus on the local list once the window is visible.
    void FormShow();

    // SFTP mode: connects (asking about a new host key), lists the login folder and then the program
    // folder; sessionReady() tells how it ended. The caption reads "SFTP to " + host + " on Port " + port.
    void startSession(const SftpTarget& target);
    SftpSession* session() const { return m_session; }
    void DisconnectSFTP();
    void DisconnectAll();
    // After a stopped transfer: a new SFTP subsystem on the same SSH connection, both panes listed again.
    void ReconnectAfterStopButton();

    // Lists a folder in a pane, selecting the row named selectedName when given.
    void OpenDir(const QString& path, const QString& selectedName = QString());
    void OpenLocalDir(const QString& path, const QString& selectedName = QString());
    QString GetRootDir() const;
    QString GetLocalRootDir() const;

    FilePane* localPane() const { return m_local; }
    FilePane* remotePane() const { return m_remote; }
    // The pane the user works in (the local one before any was chosen).
    FilePane* focusedPane() const;
    // A selection rule (1 one file, 2 one item, 3 some items) on a pane; shows the message and returns
    // -1 when it fails, else the first selected row.
    int CheckNode(FilePane* pane, int rule);
    // Locate (first), Locate Next / Locate Previous (backward) on a pane.
    void LocateStrFile(FilePane* pane, bool first, bool backward);
    // Locate on any list of rows from row `current`: asks for the text first (first), else uses the last
    // one; shows the messages and returns the row found or -1.
    int LocateRow(QWidget* parent, const QList<FileRow>& rows, int current, bool first, bool backward);
    // The last search text, shared by Locate and Search.
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text) { m_searchText = text; }
    void PopupState();
    void BeginPropertiesDialog();
    // Shows the progress panel over the middle of the window.
    void BeginCopyDialog();
    FileOperations& operations() const { return *m_ops; }
    // The results window (search results and bookmarks), made with this window.
    TFrmResult* FrmResult() const { return m_result; }
    SearchCommands& searchCommands() const { return *m_search; }
    PropertiesCommands& propertiesCommands() const { return *m_properties; }

    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    FileActions& actions() const { return *m_actions; }
    ProgressPanel* progressPanel() const { return m_progress; }
    WorkingPanel* workingPanel() const { return m_working; }

signals:
    // Opening in SFTP mode ended: connected and listed, or the failure to show.
    void sessionReady(const Result& result);
    // A remote listing ended (its failure was shown unless the session was opening).
    void remoteListed(const Result& result);
    void localListed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void buildTopBar(class QHBoxLayout* bar);
    void wireActions();
    void retranslate();
    void FormClose();
    void placeOverlays();
    void paneFocused(FilePane* pane);
    void paneActivated(FilePane* pane, int row);
    void remoteListingArrived(quint64 request, const FileListing& listing);
    void sessionFinished(quint64 request, const Result& result);
    void askHostKey(const QString& text);
    void askPassphrase(const QString& keyFile, bool again);
    void askLoginQuestions(const SshQuestions& questions);
    void Refresh();
    void AddBookmark();
    void DeleteAllBookmarks();
    void ShowHideLog();
    void About();

    TDMData& m_data;
    bool m_isExplorer;
    int m_lang;
    int m_focusedView = 0;
    QString m_searchText;
    BookmarkStore m_bookmarks;

    FileActions* m_actions;
    FileOperations* m_ops = nullptr;
    TFrmResult* m_result = nullptr;
    SearchCommands* m_search = nullptr;
    PropertiesCommands* m_properties = nullptr;
    FilePane* m_local;
    FilePane* m_remote;
    QSplitter* m_splitter;
    ProgressPanel* m_progress;
    WorkingPanel* m_working;
    LocalFolderLoader* m_localLoader;

    SftpSession* m_session = nullptr;
    QString m_host;
    int m_port = 0;
    bool m_opening = false;
    quint64 m_openRequest = 0;
    quint64 m_restartRequest = 0;
    quint64 m_listRequest = 0;
    QString m_listSelect;
    bool m_closed = false;
};
