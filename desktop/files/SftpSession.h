#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

#include "FileRow.h"
#include "FileSearch.h"
#include "Result.h"
#include "SftpTarget.h"
#include "SshQuestions.h"
#include "TransferJob.h"

#include <functional>

class QThread;
class SftpControl;
class SftpWorker;

// One SFTP session, used from the UI thread. The libssh session lives on a thread of its own; every
// call here queues a request and returns its number at once, and the outcome comes back as a signal
// (finished() always, after listed() for a listing). Requests run one after another in the order given.
// The object never waits for the thread: destroying it gives up the work still queued or running (a
// library call that blocks returns at once), and the thread closes the connection and ends by itself.
class SftpSession : public QObject {
    Q_OBJECT

public:
    explicit SftpSession(const SftpTarget& target, QObject* parent = nullptr);
    ~SftpSession() override;

    const SftpTarget& target() const { return m_target; }

    // Connects, checks the server's key against host + ".key_" + port in the key folder (asking through
    // hostKeyQuestion() for an unknown one), logs in (an SSH agent, the key file, the password, then the
    // server's own questions through loginQuestions()) and starts the SFTP subsystem.
    quint64 open();
    // The absolute form of path (the server resolves "." and "..") and its rows in display order.
    quint64 list(const QString& path);
    // A new SFTP subsystem over the same SSH connection (after a stopped transfer).
    quint64 restartSftp();
    // Ends the SFTP subsystem; the SSH connection stays.
    quint64 closeSftp();
    // Ends the SFTP subsystem and the SSH connection.
    quint64 closeAll();

    // A Download/Upload run (questions come as question(), answered with answer()); transferEnded()
    // tells how it ended, before finished().
    quint64 transfer(const TransferJob& job);
    // Delete of remote rows, asking about each (question()).
    quint64 removeRows(const QString& folder, const QList<FileRow>& rows);
    // A remote file's bytes (fileRead()), read in blocks of 32768 bytes.
    quint64 readFile(const QString& path);
    quint64 rename(const QString& from, const QString& to);
    quint64 makeDir(const QString& path);
    // Search of a pane's rows in folder (searched() with the hits, then finished()); with subDirs the
    // folders below are searched too.
    quint64 search(const QString& folder, const QList<FileRow>& rows, const QString& pattern, bool subDirs);
    // Properties counts of a pane's selected rows (counted(), then finished()).
    quint64 count(const QString& folder, const QList<FileRow>& rows);
    // Deletes one item (a folder with its contents) without asking.
    quint64 removeItem(const QString& folder, const FileRow& row);
    // The answer (a TransferAnswer) to the question a run waits on.
    void answer(int value);
    // Tests: what the folder walker sees of each remote folder, after the server's listing.
    void setListingFilter(const SftpListingFilter& filter);

    // Asks a running request to stop at its next step (it ends with a failure).
    void cancel(quint64 request);
    // The answer to hostKeyQuestion(): true trusts the key and writes its file.
    void answerHostKey(bool accept);
    // The answer to passphraseQuestion(); nullopt when the user cancels.
    void answerPassphrase(const std::optional<QString>& passphrase);
    // The answers to loginQuestions(), one per question; nullopt when the user cancels (the log-in ends).
    void answerQuestions(const std::optional<QStringList>& answers);
    // Requests queued or running.
    bool busy() const { return !m_running.isEmpty(); }

signals:
    // A server not seen before: the whole question text; answer with answerHostKey(). The connect waits.
    void hostKeyQuestion(const QString& text);
    // The key file needs its passphrase (`again` after a wrong one); answer with answerPassphrase().
    void passphraseQuestion(const QString& keyFile, bool again);
    // The server's keyboard-interactive questions; answer with answerQuestions(). The log-in waits.
    void loginQuestions(const SshQuestions& questions);
    void listed(quint64 request, const FileListing& listing);
    void progress(quint64 request, qint64 done, qint64 total);
    void finished(quint64 request, const Result& result);
    void busyChanged(bool busy);
    void question(quint64 request, int kind, const QString& text);
    void step(quint64 request, const TransferStep& step);
    void logLine(quint64 request, const QString& line);
    void transferEnded(quint64 request, const TransferOutcome& outcome);
    void fileRead(quint64 request, const QByteArray& bytes);
    void searched(quint64 request, const QList<SearchHit>& hits);
    void counted(quint64 request, const PropertyCounts& counts);

private:
    template <typename F>
    quint64 queue(F&& call, bool closing = false);
    void workerFinished(quint64 request, const Result& result);

    SftpTarget m_target;
    std::shared_ptr<SftpControl> m_control;
    QThread* m_thread;
    SftpWorker* m_worker;
    quint64 m_nextRequest = 1;
    QSet<quint64> m_running;
    // The running requests that only close something.
    QSet<quint64> m_closing;
};
