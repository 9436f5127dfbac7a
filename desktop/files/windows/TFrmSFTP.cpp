#include "TFrmSFTP.h"

#include <memory>

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "FileActions.h"
#include "FileListModel.h"
#include "FileOperations.h"
#include "FilePane.h"
#include "FileRules.h"
#include "FileTexts.h"
#include "LocalFolderLoader.h"
#include "LocalLister.h"
#include "LoginQuestionsDialog.h"
#include "MenuSplitButton.h"
#include "PathTreePanel.h"
#include "ProgressPanel.h"
#include "PropertiesCommands.h"
#include "SearchCommands.h"
#include "SftpSession.h"
#include "TDMData.h"
#include "TFrmAbout.h"
#include "TFrmResult.h"
#include "TfmFileView.h"
#include "WorkingPanel.h"

namespace {

const FilePane::Names kLocalNames = {"PLocal",      "lbLocalDir", "PLocalTree",
                                     "TVLocalTree", "BLocalTree", "FileViewLocalNew"};
const FilePane::Names kRemoteNames = {"PRemote",      "lbRootDir",   "PRemoteTree",
                                      "TVRemoteTree", "BRemoteTree", "FileViewRemoteNew"};

// The last folder of a path ("/a/b" -> "b"), the row to select after going up.
QString lastComponent(const QString& folder) {
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

}  // namespace

TFrmSFTP::TFrmSFTP(TDMData& data, bool isExplorer, int lang, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_isExplorer(isExplorer),
      m_lang(lang),
      m_bookmarks(data),
      m_actions(new FileActions(this)),
      m_local(new FilePane(false, kLocalNames, this)),
      m_remote(new FilePane(true, kRemoteNames, this)),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_progress(new ProgressPanel(this)),
      m_working(new WorkingPanel(this)),
      m_localLoader(new LocalFolderLoader(this)) {
    setObjectName(QStringLiteral("TFrmSFTP"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    resize(1214, 671);
    setMinimumSize(1214, 671);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelGlava"));
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    buildTopBar(bar);
    layout->addWidget(top);

    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->addWidget(m_local);
    m_splitter->addWidget(m_remote);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setSizes({657, 1214 - 657});
    layout->addWidget(m_splitter, 1);

    for (FilePane* pane : {m_local, m_remote}) {
        pane->setContextMenu(menu(QStringLiteral("PopupFunction")));
        connect(pane, &FilePane::focusEntered, this, [this, pane] { paneFocused(pane); });
        connect(pane, &FilePane::activated, this, [this, pane](int row) { paneActivated(pane, row); });
        connect(pane, &FilePane::deletePressed, this, [this] {
            if (QAction* del = action(QStringLiteral("AcDelete")); del->isEnabled()) {
                del->trigger();
            }
        });
    }
    connect(m_local, &FilePane::folderChosen, this, [this](const QString& path) { OpenLocalDir(path); });
    connect(m_remote, &FilePane::folderChosen, this, [this](const QString& path, bool selectParent) {
        OpenDir(path, selectParent ? QStringLiteral("..") : QString());
    });
    connect(m_localLoader, &LocalFolderLoader::listed, this, [this](const FileListing& listing, const QString& select) {
        m_local->showListing(listing, select);
        emit localListed();
    });
    connect(m_localLoader, &LocalFolderLoader::busyChanged, m_local, &FilePane::setBusy);
    m_ops = new FileOperations(*this);
    m_result = new TFrmResult(*this);
    m_search = new SearchCommands(*this, *m_result);
    m_properties = new PropertiesCommands(*this);
    wireActions();
    m_progress->raise();
    m_working->raise();
    retranslate();
}

TFrmSFTP::~TFrmSFTP() {
    FormClose();
}

void TFrmSFTP::buildTopBar(QHBoxLayout* bar) {
    bar->addWidget(menuSplitButton(this, "BFile", menu(QStringLiteral("PopupFile"))));
    bar->addWidget(menuSplitButton(this, "BEdit", menu(QStringLiteral("PopupEdit"))));
    bar->addWidget(menuSplitButton(this, "BSearch", menu(QStringLiteral("PopupSearch"))));
    bar->addStretch(1);
    bar->addWidget(menuSplitButton(this, "BBookmark", menu(QStringLiteral("PopupBookmark"))));
    bar->addWidget(menuSplitButton(this, "BSelect", menu(QStringLiteral("PopupSelect"))));
    auto* about = new QPushButton(this);
    about->setObjectName(QStringLiteral("BAbout"));
    connect(about, &QPushButton::clicked, this, &TFrmSFTP::About);
    bar->addWidget(about);
}

void TFrmSFTP::wireActions() {
    const auto on = [this](const char* name, auto&& slot) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, std::forward<decltype(slot)>(slot));
    };
    on("AcLocate", [this] { LocateStrFile(focusedPane(), true, false); });
    on("AcLocateNext", [this] { LocateStrFile(focusedPane(), false, false); });
    on("ACLocatePrevious", [this] { LocateStrFile(focusedPane(), false, true); });
    on("AcSelectAll", [this] { focusedPane()->selectAll(); });
    on("AcSelectNone", [this] { focusedPane()->selectNone(); });
    on("AcInvertSelection", [this] { focusedPane()->invertSelection(); });
    on("AcRefresh", [this] { Refresh(); });
    on("AcShowHideLog", [this] { ShowHideLog(); });
    on("AcAddBookmark", [this] { AddBookmark(); });
    on("DelAllBookmarks", [this] { DeleteAllBookmarks(); });
    on("AcExit", [this] { close(); });
    on("AcDownUp", [this] { m_ops->AcDownUpExecute(); });
    on("AcDelete", [this] { m_ops->AcDeleteExecute(); });
    on("AcRename", [this] { m_ops->AcRenameExecute(); });
    on("AcMakeDir", [this] { m_ops->AcMakeDirExecute(); });
    on("AcViewFile", [this] { m_ops->AcViewFileExecuteNew(m_focusedView == 2 ? 2 : 1); });
    on("ActionOpenFile", [this] { m_ops->ActionOpenFileExecute(); });
    on("AcSearch", [this] { m_search->AcSearchExecute(); });
    on("AcBookmarks", [this] { m_search->AcBookmarksExecute(); });
    on("AcProperties", [this] { m_properties->AcPropertiesExecute(); });
    on("AcCopy", [this] { m_ops->MyCopy(false); });
    on("AcCut", [this] { m_ops->MyCopy(true); });
    on("AcPaste", [this] { m_ops->AcPasteExecute(); });
    for (const char* name : {"AcDownUp", "AcDelete", "AcRename", "AcMakeDir", "AcViewFile", "ActionOpenFile", "AcCopy",
                             "AcCut", "AcPaste", "AcSearch", "AcBookmarks", "AcProperties"}) {
        m_actions->setReady(QLatin1String(name), true);
    }
    for (const char* name : {"PopupFunction", "PopupFile", "PopupEdit"}) {
        connect(menu(QLatin1String(name)), &QMenu::aboutToShow, this, &TFrmSFTP::PopupState);
    }
}

QAction* TFrmSFTP::action(const QString& name) const {
    return m_actions->action(name);
}

QMenu* TFrmSFTP::menu(const QString& name) const {
    return m_actions->menu(name);
}

void TFrmSFTP::retranslate() {
    m_actions->retranslate(m_focusedView);
    const std::pair<const char*, QString> captions[] = {
        {"BFile", tr("File")},     {"BEdit", tr("Edit")},   {"BSearch", tr("Search")},
        {"BSelect", tr("Select")}, {"BAbout", tr("About")}, {"BBookmark", QStringLiteral("Bookmark")}};
    for (const auto& [name, text] : captions) {
        if (auto* b = findChild<QAbstractButton*>(QLatin1String(name))) {
            b->setText(text);
        }
    }
    m_progress->retranslate(m_isExplorer);
    m_working->retranslate();
    m_local->retranslate();
    m_remote->retranslate();
    if (m_isExplorer) {
        setWindowTitle(tr("File Manager"));
    }
}

void TFrmSFTP::FormShow() {
    retranslate();
    m_remote->setVisible(!m_isExplorer);
    m_actions->setExplorer(m_isExplorer);
    m_local->treePanel()->collapsePanel();
    m_remote->treePanel()->collapsePanel();
    if (isVisible()) {
        m_local->view()->setFocus();
        paneFocused(m_local);
    }
}

void TFrmSFTP::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
    placeOverlays();
}

void TFrmSFTP::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeOverlays();
    m_local->loadRowLooks();
    m_remote->loadRowLooks();
}

void TFrmSFTP::placeOverlays() {
    for (QWidget* w : {static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_working)}) {
        w->adjustSize();
        w->move((width() - w->width()) / 2, (height() - w->height()) / 2);
    }
}

void TFrmSFTP::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TFrmSFTP::keyPressEvent(QKeyEvent* event) {
    // Esc does not close the window (Exit and F12 do).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmSFTP::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TFrmSFTP::FormClose() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_ops->shutdown();
    if (!m_isExplorer) {
        DisconnectAll();
    }
}

FilePane* TFrmSFTP::focusedPane() const {
    return m_focusedView == 2 ? m_remote : m_local;
}

void TFrmSFTP::paneFocused(FilePane* pane) {
    const int view = pane == m_remote ? 2 : 1;
    if (view != m_focusedView) {
        m_focusedView = view;
        m_actions->retranslate(m_focusedView);
    }
    // Only one pane ever holds a selection.
    (pane == m_remote ? m_local : m_remote)->ClearSelection();
}

void TFrmSFTP::paneActivated(FilePane* pane, int row) {
    if (row < 0 || row >= pane->model()->rowCount()) {
        return;
    }
    const FileRow& r = pane->model()->row(row);
    const QString folder = pane->rootDir();
    if (r.kind == ItemKind::Parent) {
        const QString left = lastComponent(pane->folderText());
        if (pane == m_remote) {
            OpenDir(folder + QStringLiteral(".."), left);
        } else {
            OpenLocalDir(folder + QStringLiteral(".."), left);
        }
        return;
    }
    if (!r.usable) {
        Dialogs::error(this, FileTexts::unusableName(r.name));
        return;
    }
    if (r.kind == ItemKind::Folder) {
        if (pane == m_remote) {
            OpenDir(folder + r.name, QStringLiteral(".."));
        } else {
            OpenLocalDir(folder + r.name, QStringLiteral(".."));
        }
        return;
    }
    if (pane == m_remote) {
        // A remote file is shown in the viewer.
        if (QAction* view = action(QStringLiteral("AcViewFile")); view->isEnabled()) {
            view->trigger();
        }
    } else {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder + r.name));
    }
}

QString TFrmSFTP::GetRootDir() const {
    return m_remote->rootDir();
}

QString TFrmSFTP::GetLocalRootDir() const {
    return m_local->rootDir();
}

void TFrmSFTP::OpenLocalDir(const QString& path, const QString& selectedName) {
    const QString folder = LocalLister::normalise(path);
    // A folder that is not there lists nothing; the pane keeps its rows.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return;
    }
    m_localLoader->load(folder, selectedName);
}

void TFrmSFTP::OpenDir(const QString& path, const QString& selectedName) {
    if (!m_session) {
        return;
    }
    if (m_listRequest) {
        // Only the last listing asked for counts.
        m_session->cancel(m_listRequest);
    }
    m_listSelect = selectedName;
    m_listRequest = m_session->list(path.trimmed());
    m_remote->setBusy(true);
    setCursor(Qt::WaitCursor);
}

void TFrmSFTP::startSession(const SftpTarget& target) {
    m_host = target.host;
    m_port = target.port;
    setWindowTitle(QStringLiteral("SFTP to ") + target.host + QStringLiteral(" on Port ") +
                   QString::number(target.port));
    delete m_session;
    m_session = new SftpSession(target, this);
    connect(m_session, &SftpSession::hostKeyQuestion, this, &TFrmSFTP::askHostKey);
    connect(m_session, &SftpSession::passphraseQuestion, this, &TFrmSFTP::askPassphrase);
    connect(m_session, &SftpSession::loginQuestions, this, &TFrmSFTP::askLoginQuestions);
    connect(m_session, &SftpSession::listed, this, &TFrmSFTP::remoteListingArrived);
    connect(m_session, &SftpSession::finished, this, &TFrmSFTP::sessionFinished);
    m_ops->attachSession();
    m_search->attachSession();
    m_properties->attachSession();
    m_opening = true;
    m_openRequest = m_session->open();
}

void TFrmSFTP::askHostKey(const QString& text) {
    // Before the window shows, the question belongs to the window that asked for the session.
    QWidget* owner = isVisible() || !parentWidget() ? this : parentWidget();
    const Dialogs::Button answer =
        Dialogs::instance().message(owner, Dialogs::Kind::Confirmation, windowTitle(), text,
                                    Dialogs::Buttons(Dialogs::Ok) | Dialogs::Cancel, Dialogs::Ok);
    if (m_session) {
        m_session->answerHostKey(answer == Dialogs::Ok);
    }
}

void TFrmSFTP::askPassphrase(const QString& keyFile, bool again) {
    QWidget* owner = isVisible() || !parentWidget() ? this : parentWidget();
    std::unique_ptr<LoginQuestionsDialog> dialog(LoginQuestionsDialog::passphrase(keyFile, again, owner));
    const bool given = Dialogs::instance().exec(*dialog) == QDialog::Accepted;
    if (m_session) {
        m_session->answerPassphrase(given ? std::optional<QString>(dialog->answers().value(0)) : std::nullopt);
    }
}

void TFrmSFTP::askLoginQuestions(const SshQuestions& questions) {
    QWidget* owner = isVisible() || !parentWidget() ? this : parentWidget();
    LoginQuestionsDialog dialog(questions.intro(), LoginQuestionsDialog::questionsOf(questions.questions), owner);
    const bool given = Dialogs::instance().exec(dialog) == QDialog::Accepted;
    if (m_session) {
        m_session->answerQuestions(given ? std::optional<QStringList>(dialog.answers()) : std::nullopt);
    }
}

void TFrmSFTP::remoteListingArrived(quint64 request, const FileListing& listing) {
    if (request == m_listRequest) {
        m_remote->showListing(listing, m_listSelect);
    }
}

void TFrmSFTP::sessionFinished(quint64 request, const Result& result) {
    if (request == m_openRequest) {
        m_openRequest = 0;
        if (!result) {
            m_opening = false;
            emit sessionReady(result);
            return;
        }
        // The login folder: the server resolves ".".
        OpenDir(m_remote->folderText());
        return;
    }
    if (request == m_restartRequest) {
        m_restartRequest = 0;
        if (!result) {
            Dialogs::error(this, result.error());
            return;
        }
        OpenDir(GetRootDir());
        return;
    }
    if (request != m_listRequest) {
        return;  // a listing replaced by a newer one, or a close
    }
    m_listRequest = 0;
    m_remote->setBusy(false);
    unsetCursor();
    if (m_opening) {
        m_opening = false;
        if (result) {
            OpenLocalDir(m_data.MYAPPPATH());
        }
        emit sessionReady(result);
        emit remoteListed(result);
        return;
    }
    if (!result) {
        Dialogs::error(this, result.error());
    }
    emit remoteListed(result);
}

void TFrmSFTP::DisconnectSFTP() {
    if (m_session) {
        if (m_listRequest) {
            m_session->cancel(m_listRequest);
            m_listRequest = 0;
            m_remote->setBusy(false);
            unsetCursor();
        }
        m_session->closeSftp();
    }
    m_remote->clearRows();
}

void TFrmSFTP::DisconnectAll() {
    DisconnectSFTP();
    if (m_session) {
        m_session->closeAll();
    }
}

void TFrmSFTP::ReconnectAfterStopButton() {
    if (!m_session) {
        return;
    }
    m_restartRequest = m_session->restartSftp();
    OpenLocalDir(GetLocalRootDir());
    m_progress->hide();
}

int TFrmSFTP::CheckNode(FilePane* pane, int rule) {
    const int first = pane->GetSelectedItem();
    const FileRules::Check check = FileRules::CheckNode(rule, pane->GetSelNodeCount(),
                                                        first >= 0 ? pane->model()->row(first).kind : ItemKind::File);
    if (check != FileRules::Check::Pass) {
        Dialogs::instance().message(this, Dialogs::Kind::Confirmation, windowTitle(), FileRules::checkText(check),
                                    Dialogs::Ok, Dialogs::Ok);
        return -1;
    }
    return first;
}

void TFrmSFTP::LocateStrFile(FilePane* pane, bool first, bool backward) {
    const int row = LocateRow(this, pane->model()->rows(), pane->currentRow(), first, backward);
    if (row >= 0) {
        pane->selectOnly(row);
    }
}

int TFrmSFTP::LocateRow(QWidget* parent, const QList<FileRow>& rows, int current, bool first, bool backward) {
    if (first) {
        const std::optional<QString> answer =
            Dialogs::instance().input(parent, FileTexts::locateCaption(), FileTexts::locatePrompt(), m_searchText);
        if (!answer) {
            return -1;
        }
        m_searchText = *answer;
        if (m_searchText.isEmpty()) {
            return -1;
        }
    } else if (m_searchText.isEmpty()) {
        Dialogs::information(parent, FileTexts::clickLocateFirst());
        return -1;
    }
    const int row = FileRules::locate(rows, current, m_searchText, backward);
    if (row < 0) {
        Dialogs::information(parent, FileTexts::notFound());
    }
    return row;
}

void TFrmSFTP::PopupState() {
    m_actions->PopupState(m_focusedView == 1, !m_ops->FilesForCopy().isEmpty());
}

void TFrmSFTP::BeginPropertiesDialog() {
    placeOverlays();
    m_working->begin();
}

void TFrmSFTP::BeginCopyDialog() {
    placeOverlays();
    m_progress->show();
    m_progress->raise();
}

void TFrmSFTP::Refresh() {
    if (m_focusedView == 2) {
        OpenDir(GetRootDir());
    } else {
        OpenLocalDir(GetLocalRootDir());
    }
}

void TFrmSFTP::AddBookmark() {
    FilePane* pane = focusedPane();
    if (CheckNode(pane, 3) < 0) {
        return;
    }
    QList<Bookmark> bookmarks;
    for (int row : pane->selectedRows()) {
        const FileRow& r = pane->model()->row(row);
        if (r.kind == ItemKind::Parent) {
            continue;
        }
        bookmarks.append(Bookmark{pane == m_remote ? 2 : 1, int(r.kind), r.name, pane->rootDir()});
    }
    if (const Result r = m_bookmarks.add(bookmarks); !r) {
        Dialogs::error(this, r.error());
    }
}

void TFrmSFTP::DeleteAllBookmarks() {
    if (const Result r = m_bookmarks.removeAll(); !r) {
        Dialogs::error(this, r.error());
    }
}

void TFrmSFTP::ShowHideLog() {
    TfmFileView* log = TfmFileView::fmFileView();
    if (log->isVisible()) {
        log->close();
        return;
    }
    log->setWindowTitle(FileTexts::logCaption());
    log->setWhiteOnBlack(true);
    log->show();
}

void TFrmSFTP::About() {
    TFrmAbout::About(this, m_data.MYAPPPATH(), true,
                     m_isExplorer ? QStringLiteral("File Manager") : QStringLiteral("SFTP"));
}
