#include "FileOperations.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>

#include "Dialogs.h"
#include "FileDateStamp.h"
#include "FileListModel.h"
#include "FilePane.h"
#include "FileRules.h"
#include "FileTexts.h"
#include "LocalCopier.h"
#include "ProgressPanel.h"
#include "SftpSession.h"
#include "TFrmSFTP.h"
#include "TfmFileView.h"
#include "TfmNewName.h"
#include "WorkingPanel.h"

namespace {

constexpr QFileDevice::Permissions kOwnerAll =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString fileName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

}  // namespace

FileOperations::FileOperations(TFrmSFTP& window) : QObject(&window), m_window(window) {
    connect(window.progressPanel(), &ProgressPanel::stopClicked, this, &FileOperations::BStopClick);
    connect(window.workingPanel(), &WorkingPanel::stopClicked, this, &FileOperations::workingStop);
}

FileOperations::~FileOperations() {
    shutdown();
    delete m_FActivityDialogThread;
}

void FileOperations::shutdown() {
    m_closing = true;
    if (m_paste) {
        m_paste->terminate = true;
        m_paste->copyContinue = false;
    }
    // The paste thread may be waiting for this thread: serve it until it has ended.
    while (m_FActivityDialogThread && !m_FActivityDialogThread->wait(10)) {
        QCoreApplication::processEvents();
    }
}

void FileOperations::attachSession() {
    SftpSession* s = m_window.session();
    connect(s, &SftpSession::question, this, &FileOperations::sessionQuestion);
    connect(s, &SftpSession::step, this, &FileOperations::sessionStep);
    connect(s, &SftpSession::logLine, this, [this](quint64 request, const QString& line) {
        if (request == m_request) {
            appendLog(line);
        }
    });
    connect(s, &SftpSession::transferEnded, this, &FileOperations::sessionEnded);
    connect(s, &SftpSession::finished, this, &FileOperations::sessionFinished);
    connect(s, &SftpSession::fileRead, this, &FileOperations::fileRead);
}

QList<FileRow> FileOperations::selectedRows(FilePane* pane) const {
    QList<FileRow> rows;
    for (int r : pane->selectedRows()) {
        rows.append(pane->model()->row(r));
    }
    return rows;
}

int FileOperations::askFour(const QString& text) {
    const Dialogs::Button b = Dialogs::instance().message(
        &m_window, Dialogs::Kind::Warning, m_window.windowTitle(), text,
        Dialogs::Buttons(Dialogs::Yes) | Dialogs::No | Dialogs::Cancel | Dialogs::YesToAll, Dialogs::No);
    switch (b) {
        case Dialogs::Yes:
            return AnswerYes;
        case Dialogs::Cancel:
            return AnswerCancel;
        case Dialogs::YesToAll:
            return AnswerYesToAll;
        default:
            return AnswerNo;
    }
}

void FileOperations::appendLog(const QString& line) {
    TfmFileView::fmFileView()->appendLine(line);
}

// Download/Upload -------------------------------------------------------------------------------------

void FileOperations::AcDownUpExecute() {
    if (busy() || !m_window.session() || m_window.IsExplorer()) {
        return;
    }
    m_transferStop = false;
    FilePane* pane = m_window.focusedPane();
    if (m_window.CheckNode(pane, 3) < 0) {
        return;
    }
    const QList<FileRow> rows = selectedRows(pane);
    const bool download = pane == m_window.remotePane();
    const QString first = rows.isEmpty() ? QString() : rows.first().name;
    const QString question =
        download ? FileTexts::downloadQuestion(int(rows.size()), first, m_window.GetLocalRootDir())
                 : FileTexts::uploadQuestion(int(rows.size()), first, m_window.GetRootDir());
    if (Dialogs::instance().message(&m_window, Dialogs::Kind::Warning, m_window.windowTitle(), question,
                                    Dialogs::Buttons(Dialogs::Yes) | Dialogs::No, Dialogs::No) != Dialogs::Yes) {
        return;
    }
    TransferJob job;
    job.download = download;
    job.localFolder = m_window.GetLocalRootDir();
    job.remoteFolder = m_window.GetRootDir();
    job.rows = rows;
    m_download = download;
    m_pending = Pending::Transfer;
    m_request = m_window.session()->transfer(job);
}

void FileOperations::sessionQuestion(quint64 request, int kind, const QString& text) {
    SftpSession* s = m_window.session();
    if (request != m_request || !s) {
        return;
    }
    if (m_closing) {
        s->answer(AnswerCancel);
        return;
    }
    if (TransferAsk(kind) == TransferAsk::Error) {
        Dialogs::error(&m_window, text);
        s->answer(AnswerOk);
        return;
    }
    const bool panel = m_window.progressPanel()->isVisible();
    m_window.progressPanel()->hide();
    const int answer = askFour(text);
    if (panel && answer != AnswerCancel && answer != AnswerNo) {
        m_window.progressPanel()->show();
    }
    if (s == m_window.session()) {
        s->answer(answer);
    }
}

void FileOperations::sessionStep(quint64 request, const TransferStep& step) {
    if (request != m_request || m_transferStop) {
        return;
    }
    ProgressPanel* p = m_window.progressPanel();
    p->setItems(step.fileNumber, step.filesCount);
    p->LLocalFile()->setText(step.localFile);
    p->LRemoteFile()->setText(fileName(step.remoteFile));
    p->setBytes(step.done, step.total);
    if (!p->isVisible()) {
        m_window.BeginCopyDialog();
    }
}

void FileOperations::sessionEnded(quint64 request, const TransferOutcome& outcome) {
    if (request != m_request) {
        return;
    }
    const Pending pending = m_pending;
    m_request = 0;
    m_pending = Pending::None;
    m_window.progressPanel()->hide();
    m_window.workingPanel()->end();
    if (pending == Pending::Delete) {
        if (outcome.kind == TransferOutcome::Done) {
            m_window.OpenDir(m_window.GetRootDir());
        } else if (outcome.kind == TransferOutcome::Failed) {
            Dialogs::error(&m_window, outcome.error);
        }
        emit runEnded();
        return;
    }
    switch (outcome.kind) {
        case TransferOutcome::Done:
            if (m_download) {
                m_window.OpenLocalDir(m_window.GetLocalRootDir(), outcome.lastName);
            } else {
                m_window.OpenDir(m_window.GetRootDir(), outcome.lastName);
            }
            break;
        case TransferOutcome::Cancelled:
            break;
        case TransferOutcome::Stopped:
            m_window.ReconnectAfterStopButton();
            break;
        case TransferOutcome::Failed:
            if (m_transferStop) {
                m_window.ReconnectAfterStopButton();
            } else {
                Dialogs::error(&m_window, outcome.error);
            }
            break;
    }
    emit runEnded();
}

void FileOperations::sessionFinished(quint64 request, const Result& result) {
    if (request != m_request) {
        return;
    }
    const Pending pending = m_pending;
    if (pending == Pending::Transfer || pending == Pending::Delete) {
        if (!result) {
            // The request never ran (no SFTP subsystem).
            TransferOutcome failed;
            failed.kind = TransferOutcome::Failed;
            failed.error = result.error();
            sessionEnded(request, failed);
        }
        return;  // transferEnded() came first
    }
    m_request = 0;
    m_pending = Pending::None;
    if (!result) {
        Dialogs::error(&m_window, result.error());
        if (pending == Pending::View) {
            return;
        }
    }
    if (pending == Pending::Rename || pending == Pending::MakeDir) {
        m_window.OpenDir(m_window.GetRootDir(), m_select);
    }
}

void FileOperations::BStopClick() {
    m_window.progressPanel()->hide();
    m_transferStop = true;
    if (m_pasteRunning) {
        // A paste is stopped by itself, in either mode; the SFTP session goes on.
        m_paste->terminate = true;
        m_paste->copyContinue = false;
        return;
    }
    if (m_pending == Pending::Transfer && m_window.session()) {
        m_window.session()->cancel(m_request);
    }
}

void FileOperations::workingStop() {
    if (m_pending == Pending::Delete && m_window.session()) {
        m_window.session()->cancel(m_request);
    }
}

// Delete ----------------------------------------------------------------------------------------------

void FileOperations::AcDeleteExecute() {
    if (busy()) {
        return;
    }
    FilePane* pane = m_window.focusedPane();
    if (m_window.CheckNode(pane, 3) < 0) {
        return;
    }
    const QList<FileRow> rows = selectedRows(pane);
    if (pane == m_window.remotePane()) {
        if (!m_window.session()) {
            return;
        }
        m_window.BeginPropertiesDialog();
        m_pending = Pending::Delete;
        m_request = m_window.session()->removeRows(m_window.GetRootDir(), rows);
        return;
    }
    const QString folder = m_window.GetLocalRootDir();
    bool all = false;
    bool complete = true;
    WorkingPanel* working = m_window.workingPanel();
    working->begin();
    working->hide();
    for (const FileRow& row : rows) {
        if (working->stopRequested()) {
            complete = false;
            break;
        }
        if (!all) {
            const int answer = askFour(FileTexts::deleteQuestion(row.name));
            if (answer == AnswerCancel) {
                complete = false;
                break;
            }
            if (answer == AnswerYesToAll) {
                all = true;
            } else if (answer != AnswerYes) {
                continue;
            }
        }
        if (!working->isVisible()) {
            m_window.BeginPropertiesDialog();
        }
        const QString path = folder + row.name;
        const QFileInfo info(path);
        if (row.kind == ItemKind::File || info.isSymLink()) {
            // A file without write permission stays, as a read-only file does (silently).
            if (info.isSymLink() || (QFile::permissions(path) & QFileDevice::WriteOwner)) {
                QFile::remove(path);
            }
        } else if (row.kind == ItemKind::Folder) {
            DelLocalDirectory(path);
            QFile::setPermissions(path, kOwnerAll);
            QDir().rmdir(path);
        }
        QCoreApplication::processEvents();
    }
    working->end();
    if (complete) {
        m_window.OpenLocalDir(folder);
    }
    emit runEnded();
}

void FileOperations::DelLocalDirectory(const QString& dirPath) {
    const QFileInfoList entries = QDir(dirPath).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Contents go only where the folder lets them: its own rights are opened to its owner first.
    QFile::setPermissions(dirPath, QFile::permissions(dirPath) | kOwnerAll);
    for (const QFileInfo& e : entries) {
        if (m_window.workingPanel()->stopRequested()) {
            return;
        }
        const QString path = e.filePath();
        if (e.isDir() && !e.isSymLink()) {
            DelLocalDirectory(path);
            QFile::setPermissions(path, kOwnerAll);
            QDir().rmdir(path);
        } else {
            if (!e.isSymLink()) {
                QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
            }
            QFile::remove(path);
        }
        QCoreApplication::processEvents();
    }
}

// Rename, Make Dir, View, Open -------------------------------------------------------------------------

void FileOperations::AcRenameExecute() {
    if (busy()) {
        return;
    }
    FilePane* pane = m_window.focusedPane();
    const int row = m_window.CheckNode(pane, 2);
    if (row < 0) {
        return;
    }
    const FileRow r = pane->model()->row(row);
    if (r.kind == ItemKind::Parent || !r.usable) {
        return;
    }
    TfmNewName dialog(&m_window);
    dialog.setWindowTitle(FileTexts::renameCaption());
    dialog.setLabel(FileTexts::renameLabel(r.name));
    dialog.setName(r.name);
    if (Dialogs::instance().exec(dialog) != QDialog::Accepted) {
        return;
    }
    const QString text = dialog.name().trimmed();
    if (text.isEmpty() || text == r.name) {
        return;
    }
    if (pane->LocateFile(text)) {
        Dialogs::information(&m_window, FileTexts::alreadyExistsName());
        return;
    }
    if (pane == m_window.remotePane()) {
        if (!m_window.session()) {
            return;
        }
        m_select = text;
        m_pending = Pending::Rename;
        m_request = m_window.session()->rename(m_window.GetRootDir() + r.name, m_window.GetRootDir() + text);
        return;
    }
    const QString folder = m_window.GetLocalRootDir();
    QDir().rename(folder + r.name, folder + text);
    m_window.OpenLocalDir(folder, text);
}

void FileOperations::AcMakeDirExecute() {
    if (busy()) {
        return;
    }
    FilePane* pane = m_window.FocusedView() == 2 ? m_window.remotePane() : m_window.localPane();
    TfmNewName dialog(&m_window);
    dialog.setWindowTitle(FileTexts::newDirectory());
    dialog.setLabel(FileTexts::newDirectory());
    dialog.setName(QString());
    if (Dialogs::instance().exec(dialog) != QDialog::Accepted) {
        return;
    }
    const QString text = dialog.name().trimmed();
    if (pane == m_window.remotePane()) {
        if (text.isEmpty() || !m_window.session()) {
            return;
        }
        m_select = text;
        m_pending = Pending::MakeDir;
        m_request = m_window.session()->makeDir(m_window.GetRootDir() + text);
        return;
    }
    const QString folder = m_window.GetLocalRootDir();
    if (!text.isEmpty() && !QFileInfo::exists(folder + text)) {
        if (!QDir().mkdir(folder + text, kOwnerAll)) {
            Dialogs::error(&m_window, FileTexts::cannotCreateFolder(folder + text));
        }
    }
    m_window.OpenLocalDir(folder, text);
}

void FileOperations::showViewer(const QString& caption, const QString& text) {
    TfmFileView* viewer = TfmFileView::fmFileView();
    viewer->setWhiteOnBlack(false);
    viewer->setWindowTitle(caption);
    viewer->setText(text);
    Dialogs::instance().exec(*viewer);
}

void FileOperations::AcViewFileExecuteNew(int whatNode) {
    if (busy()) {
        return;
    }
    FilePane* pane = whatNode == 2 ? m_window.remotePane() : m_window.localPane();
    const int row = m_window.CheckNode(pane, 1);
    if (row < 0) {
        return;
    }
    ViewFile(whatNode, whatNode == 2 ? m_window.GetRootDir() : m_window.GetLocalRootDir(), pane->model()->row(row));
}

void FileOperations::ViewFile(int whatNode, const QString& folder, const FileRow& r) {
    if (busy()) {
        return;
    }
    if (!r.usable) {
        Dialogs::error(&m_window, FileTexts::unusableName(r.name));
        return;
    }
    if (whatNode == 2) {
        if (!m_window.session()) {
            return;
        }
        m_viewName = r.name;
        m_pending = Pending::View;
        m_request = m_window.session()->readFile(folder + r.name);
        return;
    }
    QFile file(folder + r.name);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs::error(&m_window, file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // A byte-order mark names the encoding; otherwise the system's own.
    QString text;
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decode(*bom);
        text = decode(bytes);
    } else {
        text = QString::fromLocal8Bit(bytes);
    }
    showViewer(r.name, text);
}

void FileOperations::fileRead(quint64 request, const QByteArray& bytes) {
    if (request != m_request || m_pending != Pending::View) {
        return;
    }
    m_request = 0;
    m_pending = Pending::None;
    showViewer(m_viewName, FileRules::asciiText(bytes));
}

void FileOperations::ActionOpenFileExecute() {
    const int row = m_window.CheckNode(m_window.localPane(), 2);
    if (row < 0) {
        return;
    }
    const FileRow& r = m_window.localPane()->model()->row(row);
    if (r.kind == ItemKind::Parent) {
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_window.GetLocalRootDir() + r.name));
}

// Copy / Cut / Paste ----------------------------------------------------------------------------------

bool FileOperations::MyCopy(bool isCut) {
    if (!isCut) {
        m_isCut = false;
    }
    FilePane* pane = m_window.localPane();
    if (m_window.CheckNode(pane, 3) < 0) {
        if (isCut) {
            m_isCut = false;
        }
        return false;
    }
    bool filled = false;
    if (m_window.FocusedView() != 2) {
        m_clipboard.clear();
        for (const FileRow& r : selectedRows(pane)) {
            if (r.kind != ItemKind::Parent) {
                m_clipboard.append(ClipEntry{m_window.GetLocalRootDir() + r.name, r.kind, r.name});
            }
        }
        filled = !m_clipboard.isEmpty();
    }
    if (isCut) {
        m_isCut = filled;
    }
    return filled;
}

void FileOperations::AcPasteExecute() {
    if (m_pasteRunning || m_window.FocusedView() == 2 || m_clipboard.isEmpty()) {
        return;
    }
    TfmFileView* log = TfmFileView::fmFileView();
    log->setWindowTitle(FileTexts::logCaption());
    log->setWhiteOnBlack(true);
    log->clear();

    m_paste = std::make_shared<PasteFlags>();
    m_pasteRunning = true;
    m_transferStop = false;
    const QList<ClipEntry> entries = m_clipboard;
    const QString folder = m_window.GetLocalRootDir();
    const bool isCut = m_isCut;
    FileOperations* ops = this;
    std::shared_ptr<PasteFlags> flags = m_paste;
    ProgressPanel* panel = m_window.progressPanel();

    delete m_FActivityDialogThread;
    m_FActivityDialogThread = QThread::create([ops, flags, entries, folder, isCut, panel] {
        // Every change to the window and every question happen on the UI thread while this one waits.
        const auto ui = [ops](auto&& f) {
            QMetaObject::invokeMethod(ops, std::forward<decltype(f)>(f), Qt::BlockingQueuedConnection);
        };
        const auto askYesNo = [ops, ui](const QString& text) {
            bool yes = false;
            ui([&] {
                yes = !ops->m_closing && Dialogs::instance().message(&ops->m_window, Dialogs::Kind::Warning,
                                                                     ops->m_window.windowTitle(), text,
                                                                     Dialogs::Buttons(Dialogs::Yes) | Dialogs::No,
                                                                     Dialogs::No) == Dialogs::Yes;
            });
            return yes;
        };
        LocalCopier::Hooks hooks;
        hooks.begin = [ui, panel](const QString& from, const QString& to) {
            ui([=] {
                panel->LLocalFile()->setText(from);
                panel->LRemoteFile()->setText(to);
            });
        };
        hooks.percent = [ops, panel](int percent) {
            QMetaObject::invokeMethod(ops, [panel, percent] { panel->setPercent(percent); }, Qt::QueuedConnection);
        };
        hooks.log = [ui, ops](const QString& line) { ui([=] { ops->appendLog(line); }); };
        hooks.ask = askYesNo;
        hooks.hidePanel = [ui, panel] { ui([panel] { panel->hide(); }); };
        LocalCopier copier(flags->copyContinue, hooks);

        bool keep = false;
        bool yesToAll = false;
        QString selectName;
        const int count = int(entries.size());
        int number = 0;
        for (const ClipEntry& e : entries) {
            if (flags->terminate) {
                break;
            }
            ++number;
            QString destination = folder + e.name;
            QString select = e.name;
            if (QFileInfo(e.path).absoluteFilePath() == QFileInfo(destination).absoluteFilePath()) {
                const QString stamped = e.name + QStringLiteral("_COPY_") + FileDateStamp::now();
                destination = folder + stamped;
                select = stamped;
            }
            ui([=] {
                if (ops->m_closing || flags->terminate) {
                    return;
                }
                panel->setPercent(0);
                panel->setItems(number, count);
                panel->LLocalFile()->setText(e.path);
                panel->LRemoteFile()->setText(destination);
                ops->m_window.BeginCopyDialog();
            });
            selectName = select;
            const QFileInfo target(destination);
            if ((target.exists() || target.isSymLink()) && !yesToAll) {
                int answer = AnswerCancel;
                ui([&] {
                    if (!ops->m_closing) {
                        answer = ops->askFour(FileTexts::overwriteQuestion(destination));
                    }
                });
                if (answer == AnswerCancel) {
                    ui([panel] { panel->hide(); });
                    keep = true;
                    break;
                }
                if (answer == AnswerNo) {
                    continue;
                }
                if (answer == AnswerYesToAll) {
                    yesToAll = true;
                }
            }
            if (e.kind == ItemKind::File) {
                bool complete = false;
                const QString error = copier.CopyLocalFile(e.path, destination, complete);
                if (!error.isEmpty()) {
                    hooks.log(error);
                    if (!askYesNo(error + QStringLiteral("\n\r") + FileTexts::continueQuestion())) {
                        ui([panel] { panel->hide(); });
                        keep = true;
                        break;
                    }
                } else if (isCut && complete) {
                    QFile::remove(e.path);
                }
                continue;
            }
            // A folder is never copied into itself.
            const QString source = QFileInfo(e.path).absoluteFilePath();
            bool copied = false;
            if (QFileInfo(destination).absoluteFilePath().startsWith(source + QLatin1Char('/'))) {
                hooks.log(FileTexts::cannotCopyFile(e.path));
            } else {
                copied = copier.CopyLocalFolder(e.path, destination, true);
            }
            if (!copied) {
                if (flags->terminate) {
                    break;
                }
                askYesNo(FileTexts::cannotCopy(e.path));
            } else if (isCut && flags->copyContinue) {
                // Every item was copied: the cut folder goes with its contents (links are not followed).
                QDir(e.path).removeRecursively();
            }
        }
        ui([=] { ops->pasteEnded(keep, selectName); });
    });
    m_FActivityDialogThread->start();
}

void FileOperations::pasteEnded(bool keepClipboard, const QString& selectName) {
    m_pasteRunning = false;
    if (m_closing) {
        return;
    }
    if (!keepClipboard) {
        m_isCut = false;
        m_clipboard.clear();
    }
    m_window.progressPanel()->hide();
    m_window.OpenLocalDir(m_window.GetLocalRootDir(), selectName);
    emit runEnded();
}
