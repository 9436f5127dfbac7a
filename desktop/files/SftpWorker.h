#pragma once

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <QObject>

#include <memory>

#include "FileRow.h"
#include "HostKeyStore.h"
#include "Result.h"
#include "SftpControl.h"
#include "SftpTarget.h"
#include "SftpTransfer.h"
#include "SshQuestions.h"
#include "TransferJob.h"

// The SFTP session itself: owns the libssh session and its SFTP subsystem, lives on the session's own
// thread and runs one request at a time, in the order they were queued. Every slot ends with finished().
// Only SftpSession talks to it.
class SftpWorker : public QObject {
    Q_OBJECT

public:
    SftpWorker(const SftpTarget& target, std::shared_ptr<SftpControl> control);
    ~SftpWorker() override;

public slots:
    // Connects, checks the host key (asking through hostKeyQuestion for a new one), logs in (agent, key
    // file, password, the server's questions) and starts the SFTP subsystem.
    void open(quint64 request);
    // The folder's absolute path and its rows (names, sizes, times and the long name's rights as the
    // listing brings them; no request per entry), sorted.
    void list(quint64 request, const QString& path);
    // Starts a new SFTP subsystem on the same SSH connection.
    void restartSftp(quint64 request);
    void closeSftp(quint64 request);
    // Download/Upload run; delete of remote rows; the remote viewer's bytes; rename; new folder.
    void transfer(quint64 request, const TransferJob& job);
    void removeRows(quint64 request, const QString& folder, const QList<FileRow>& rows);
    void readFile(quint64 request, const QString& path);
    void rename(quint64 request, const QString& from, const QString& to);
    void makeDir(quint64 request, const QString& path);
    // Search and Properties of a pane's rows; delete of one item without a question.
    void search(quint64 request, const QString& folder, const QList<FileRow>& rows, const QString& pattern,
                bool subDirs);
    void count(quint64 request, const QString& folder, const QList<FileRow>& rows);
    void removeItem(quint64 request, const QString& folder, const FileRow& row);
    // Tests: changes what the folder walker sees of each remote folder.
    void setListingFilter(const SftpListingFilter& filter) { m_filter = filter; }
    void closeAll(quint64 request);
    // Closes everything and ends the thread.
    void shutdown();

signals:
    void hostKeyQuestion(quint64 request, const QString& text);
    // The passphrase of the key file, and the server's keyboard-interactive questions; both answered
    // through SftpControl::answerTexts().
    void passphraseQuestion(quint64 request, const QString& keyFile, bool again);
    void loginQuestions(quint64 request, const SshQuestions& questions);
    void listed(quint64 request, const FileListing& listing);
    void finished(quint64 request, const Result& result);
    // A run's question; the run waits for SftpControl::answerValue().
    void question(quint64 request, int kind, const QString& text);
    void step(quint64 request, const TransferStep& step);
    void logLine(quint64 request, const QString& line);
    void transferEnded(quint64 request, const TransferOutcome& outcome);
    void fileRead(quint64 request, const QByteArray& bytes);
    void searched(quint64 request, const QList<SearchHit>& hits);
    void counted(quint64 request, const PropertyCounts& counts);

private:
    Result connectSession(quint64 request);
    Result startSftp();
    Result readFolder(quint64 request, const QString& path, FileListing& out);
    QString sessionError(const QString& fallback) const;
    QString sftpError() const;
    void freeSftp();
    void freeSession();
    void done(quint64 request, const Result& result);
    std::unique_ptr<SftpTransfer> makeTransfer(quint64 request);

    SftpTarget m_target;
    std::shared_ptr<SftpControl> m_control;
    HostKeyStore m_keys;
    ssh_session m_session = nullptr;
    sftp_session m_sftp = nullptr;
    SftpListingFilter m_filter;
};
