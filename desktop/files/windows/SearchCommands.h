#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

#include "FileSearch.h"
#include "Result.h"

class QThread;
class TFrmResult;
class TFrmSFTP;

// Search and Bookmarks of the file manager. Search asks for the pattern (the main window's search
// dialog with its "Include subdirectories" box), walks the focused pane's rows off the UI thread (local
// folders on a thread of its own, remote ones on the SFTP session's thread) behind the working panel,
// and shows the matches in the results window unless Stop ended the walk. Bookmarks lists the focused
// pane's bookmarks in the same window.
class SearchCommands : public QObject {
    Q_OBJECT

public:
    SearchCommands(TFrmSFTP& window, TFrmResult& results);
    ~SearchCommands() override;

    // Connects the session's signals (called when the window starts its session).
    void attachSession();
    void AcSearchExecute();
    void AcBookmarksExecute();

    bool IsSubDir() const { return m_subDir; }
    bool busy() const { return m_running; }

signals:
    // A search ended: shown is true when the results window was shown.
    void searchEnded(bool shown);

private:
    void stop();
    void localEnded(const QList<SearchHit>& hits, bool complete);
    void remoteSearched(quint64 request, const QList<SearchHit>& hits);
    void remoteFinished(quint64 request, const Result& result);
    void showResults(const QList<SearchHit>& hits);
    void joinThread();

    TFrmSFTP& m_window;
    TFrmResult& m_results;
    bool m_subDir = false;
    bool m_running = false;
    std::shared_ptr<std::atomic_bool> m_stop;
    QThread* m_thread = nullptr;
    quint64 m_request = 0;
    QList<SearchHit> m_remoteHits;
};
