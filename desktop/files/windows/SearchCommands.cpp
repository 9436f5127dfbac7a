#include "SearchCommands.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

#include <utility>

#include "BookmarkStore.h"
#include "Dialogs.h"
#include "FileListModel.h"
#include "FilePane.h"
#include "SftpSession.h"
#include "TFrmResult.h"
#include "TFrmSFTP.h"
#include "TFrmSearch.h"
#include "WorkingPanel.h"

SearchCommands::SearchCommands(TFrmSFTP& window, TFrmResult& results)
    : QObject(&window), m_window(window), m_results(results) {
    qRegisterMetaType<QList<SearchHit>>();
    connect(window.workingPanel(), &WorkingPanel::stopClicked, this, &SearchCommands::stop);
}

SearchCommands::~SearchCommands() {
    if (m_stop) {
        *m_stop = true;
    }
    joinThread();
}

void SearchCommands::joinThread() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void SearchCommands::attachSession() {
    SftpSession* s = m_window.session();
    connect(s, &SftpSession::searched, this, &SearchCommands::remoteSearched);
    connect(s, &SftpSession::finished, this, &SearchCommands::remoteFinished);
}

void SearchCommands::AcSearchExecute() {
    if (m_running) {
        return;
    }
    TFrmSearch dialog(&m_window);
    dialog.LSearch()->setText(tr("Search"));
    dialog.LColumn()->clear();
    dialog.EdSearch()->setText(m_window.searchText());
    dialog.CBSubDir()->setVisible(true);
    dialog.CBSubDir()->setChecked(m_subDir);
    const int answer = Dialogs::instance().exec(dialog);
    // Whatever the answer, the text and the box are remembered.
    const QString text = dialog.text();
    m_window.setSearchText(text);
    m_subDir = dialog.CBSubDir()->isChecked();
    if (answer != QDialog::Accepted || text.isEmpty()) {
        return;
    }

    m_results.setSearchPatern(text);
    m_results.clearRows();
    FilePane* pane = m_window.focusedPane();
    const QList<FileRow> rows = pane->model()->rows();
    m_running = true;
    m_window.BeginPropertiesDialog();
    if (pane->remote()) {
        SftpSession* s = m_window.session();
        if (!s) {
            localEnded({}, false);
            return;
        }
        m_remoteHits.clear();
        m_request = s->search(m_window.GetRootDir(), rows, text, m_subDir);
        return;
    }
    joinThread();
    m_stop = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> stopFlag = m_stop;
    const QString folder = m_window.GetLocalRootDir();
    const bool subDirs = m_subDir;
    SearchCommands* self = this;
    // The destructor waits for the thread, so the results are posted to a living object.
    m_thread = QThread::create([self, stopFlag, folder, rows, text, subDirs] {
        QList<SearchHit> hits;
        const bool complete = FileSearch::searchLocalRows(folder, rows, SearchPattern(text), subDirs, *stopFlag,
                                                          [&hits](const SearchHit& h) { hits.append(h); });
        QMetaObject::invokeMethod(
            self, [self, hits, complete] { self->localEnded(hits, complete); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void SearchCommands::stop() {
    if (!m_running) {
        return;
    }
    if (m_stop) {
        *m_stop = true;
    }
    if (m_request && m_window.session()) {
        m_window.session()->cancel(m_request);
    }
}

void SearchCommands::localEnded(const QList<SearchHit>& hits, bool complete) {
    m_running = false;
    m_window.workingPanel()->end();
    if (!complete || m_window.workingPanel()->stopRequested()) {
        emit searchEnded(false);
        return;
    }
    showResults(hits);
}

void SearchCommands::remoteSearched(quint64 request, const QList<SearchHit>& hits) {
    if (request == m_request) {
        m_remoteHits = hits;
    }
}

void SearchCommands::remoteFinished(quint64 request, const Result& result) {
    if (request != m_request || !m_request) {
        return;
    }
    m_request = 0;
    m_running = false;
    m_window.workingPanel()->end();
    const QList<SearchHit> hits = std::exchange(m_remoteHits, {});
    if (m_window.workingPanel()->stopRequested()) {
        emit searchEnded(false);
        return;
    }
    if (!result) {
        Dialogs::error(&m_window, result.error());
        emit searchEnded(false);
        return;
    }
    showResults(hits);
}

void SearchCommands::showResults(const QList<SearchHit>& hits) {
    m_results.setTYPESEARCH(TFrmResult::SearchResults);
    m_results.setRows(hits);
    m_results.showFor(m_window.LANG());
    emit searchEnded(true);
}

void SearchCommands::AcBookmarksExecute() {
    const int view = m_window.FocusedView() == 2 ? 2 : 1;
    QList<Bookmark> bookmarks;
    BookmarkStore store(m_window.data());
    if (const Result r = store.list(view, bookmarks); !r) {
        Dialogs::error(&m_window, r.error());
        return;
    }
    QList<SearchHit> hits;
    for (const Bookmark& b : std::as_const(bookmarks)) {
        hits.append(SearchHit{b.BOOK, b.PATH, b.TYPEBOOK == 1 ? ItemKind::Folder : ItemKind::File});
    }
    m_results.setTYPESEARCH(TFrmResult::Bookmarks);
    m_results.clearRows();
    m_results.setRows(hits);
    m_results.showFor(m_window.LANG());
}
