#pragma once

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "FileSearch.h"
#include "Result.h"
#include "TransferJob.h"

class SftpWriteChannel;

// The file operations of an SFTP session that move or remove many bytes or many items: Download and
// Upload of files and folders, the folder walker (delete and download) and the remote viewer's blocks.
// Runs on the session's thread with the session's libssh objects; it talks to the user only through its
// hooks (questions and error boxes wait for their answer).
//
// Downloads keep many read requests in flight over several SFTP conversations ("lanes") of the one SSH
// connection and write to a temporary name beside the target, renamed into place when complete.
// Uploads send their write requests through SftpWriteChannel lanes without waiting for each answer.
class SftpTransfer {
    Q_DECLARE_TR_FUNCTIONS(SftpTransfer)

public:
    struct Hooks {
        std::function<bool()> stopped = [] { return false; };
        std::function<void(const TransferStep&)> progress = [](const TransferStep&) {};
        // A question of the given kind; returns a Dialogs button value.
        std::function<int(TransferAsk, const QString&)> ask = [](TransferAsk, const QString&) { return 0; };
        std::function<void(const QString&)> log = [](const QString&) {};
    };
    using Entry = SftpTransferEntry;

    SftpTransfer(ssh_session session, sftp_session sftp, int timeoutSeconds, int lanes, Hooks hooks);
    ~SftpTransfer();

    // Changes what the walker sees of each folder (tests put in names a file system cannot hold).
    void setListingFilter(SftpListingFilter filter) { m_filter = std::move(filter); }

    TransferOutcome run(const TransferJob& job);
    // Delete of the selected remote rows (each asked about unless Yes to all was answered).
    TransferOutcome remove(const QString& remoteFolder, const QList<FileRow>& rows);

    // Single steps, also used by the runs above.
    Result downloadFile(const QByteArray& remote, const QString& target);
    // Method 3: the remote folder's files, then its sub-folders one after another, into localFolder.
    // False when stopped.
    bool downloadFolder(const QByteArray& remote, const QString& localFolder, int depth);
    // exclusive: fail when the remote file exists (it was absent when tested).
    Result uploadFile(const QString& local, const QByteArray& remote, bool exclusive);
    // Uploads a local folder into a remote one (created when missing); false when it could not be
    // created. Problems inside are logged and the upload goes on.
    bool uploadFolder(const QString& local, const QByteArray& remote, int depth);
    // Method 2: removes the folder's contents, depth first (the folder itself stays).
    Result removeContents(const QByteArray& remote, int depth);
    // Deletes one item without asking: a file, or a folder with its contents (method 2) and then itself.
    Result removeItem(const QString& remoteFolder, const FileRow& row);
    // Search of a pane's rows (list order, the parent entry skipped): matching rows are added with the
    // folder; with subDirs every folder row is searched below with method 4 (each folder listed whole and
    // its matches added in the server's order before its sub-folders are searched, one after another).
    // Links are not entered; the walk keeps its own stack.
    Result searchRows(const QString& remoteFolder, const QList<FileRow>& rows, const SearchPattern& pattern,
                      bool subDirs, QList<SearchHit>& out);
    // Method 1 for Properties: a selected file is counted from its folder's listing (the entry of exactly
    // its name); a selected folder counts every folder, file and byte below it, and itself when more than
    // one row is selected.
    Result countRows(const QString& remoteFolder, const QList<FileRow>& rows, PropertyCounts& out);
    // The remote viewer: the whole file in blocks of 32768 bytes.
    Result readWhole(const QByteArray& remote, QByteArray& out);

    // A name received from a server that may become a local path: not empty, no "/", no NUL, not "."
    // or "..".
    static bool safeLocalName(const QByteArray& name);
    static constexpr int kMaxDepth = 64;
    static constexpr int kChunk = 64 * 1024;
    static constexpr int kInFlight = 64;

private:
    Result listFolder(const QByteArray& path, QList<Entry>& out);
    // Every folder from `start` down: each is listed whole and `visit` gets its entries in the server's order
    // (not "." and "..", nor names unsafe here) before its sub-folders are walked, one after another. Links
    // are not entered; the walk keeps its own stack and stops when the run is stopped.
    Result walkFolders(const QByteArray& start,
                       const std::function<void(const QByteArray& folder, const Entry& entry)>& visit);
    Result startWriteLanes();
    QString sftpError(sftp_session sftp) const;
    bool stopped() const { return m_hooks.stopped(); }
    void startFile(const QString& local, const QString& remote, qint64 total);
    void moved(qint64 bytes, bool force = false);
    int askOverwrite(const QString& what);
    Result remoteExists(const QByteArray& path, bool folder, bool& exists);

    ssh_session m_session;
    sftp_session m_sftp;
    int m_timeoutSeconds;
    int m_lanes;
    Hooks m_hooks;
    SftpListingFilter m_filter;
    // Extra SFTP conversations for downloads; write lanes for uploads. Made on first use.
    std::vector<sftp_session> m_readLanes;
    std::vector<std::unique_ptr<SftpWriteChannel>> m_writeLanes;
    QSet<QByteArray> m_visited;
    TransferStep m_step;
    QElapsedTimer m_sinceProgress;
    bool m_yesToAll = false;
};
