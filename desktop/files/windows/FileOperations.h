#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

#include "FileRow.h"
#include "Result.h"
#include "TransferJob.h"

class FilePane;
class QThread;
class TFrmSFTP;

// One entry of the file manager's clipboard (FilesForCopy): a local item and its kind.
struct ClipEntry {
    QString path;
    ItemKind kind = ItemKind::File;
    QString name;
};

// The file manager's commands that read, write or change files: Download/Upload, Delete, Rename, Make
// Dir, View file, Open File, and Copy / Cut / Paste of local items. Remote work runs on the SFTP
// session's thread and local copies on a paste thread of their own; questions, log lines and the
// progress panel are handled here, on the UI thread, while the work waits for the answer.
class FileOperations : public QObject {
    Q_OBJECT

public:
    explicit FileOperations(TFrmSFTP& window);
    ~FileOperations() override;

    // The window closes: a paste run is stopped and waited for (its questions are answered No).
    void shutdown();
    // Connects the session's signals (called when the window starts its session).
    void attachSession();

    void AcDownUpExecute();
    void AcDeleteExecute();
    void DelLocalDirectory(const QString& dirPath);
    void AcRenameExecute();
    void AcMakeDirExecute();
    // 1 local, 2 remote.
    void AcViewFileExecuteNew(int whatNode);
    // The viewer on folder + the row's name (1 a local file read whole, 2 a remote one read in blocks).
    void ViewFile(int whatNode, const QString& folder, const FileRow& row);
    void ActionOpenFileExecute();
    // Copy (false) and Cut (true); true when the clipboard was filled.
    bool MyCopy(bool isCut);
    void AcPasteExecute();
    void BStopClick();

    const QList<ClipEntry>& FilesForCopy() const { return m_clipboard; }
    bool IsCut() const { return m_isCut; }
    bool transferStopped() const { return m_transferStop; }
    // A transfer, delete, rename, new folder, viewer read or paste is under way.
    bool busy() const { return m_request != 0 || m_pasteRunning; }

signals:
    // A transfer, delete or paste run ended (however it ended).
    void runEnded();

private:
    enum class Pending { None, Transfer, Delete, Rename, MakeDir, View };

    QList<FileRow> selectedRows(FilePane* pane) const;
    void sessionQuestion(quint64 request, int kind, const QString& text);
    void sessionStep(quint64 request, const TransferStep& step);
    void sessionEnded(quint64 request, const TransferOutcome& outcome);
    void sessionFinished(quint64 request, const Result& result);
    void fileRead(quint64 request, const QByteArray& bytes);
    int askFour(const QString& text);
    void showViewer(const QString& caption, const QString& text);
    void appendLog(const QString& line);
    void pasteEnded(bool keepClipboard, const QString& selectName);
    void workingStop();

    TFrmSFTP& m_window;
    QList<ClipEntry> m_clipboard;
    bool m_isCut = false;
    bool m_transferStop = false;
    bool m_closing = false;

    quint64 m_request = 0;
    Pending m_pending = Pending::None;
    bool m_download = false;
    QString m_select;
    QString m_viewName;

    // The paste run's flags: copy continue and terminate (shared with its thread).
    struct PasteFlags {
        std::atomic_bool copyContinue{true};
        std::atomic_bool terminate{false};
    };
    std::shared_ptr<PasteFlags> m_paste;
    QThread* m_FActivityDialogThread = nullptr;
    bool m_pasteRunning = false;
};
