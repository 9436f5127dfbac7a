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

// The SFTP session itself: owns the libssh session and its SFTP subsystem, lives on the session's own
// thread and runs one request at a time, in the order they were queued. Every slot ends with finished().
// Only SftpSession talks to it.
class SftpWorker : public QObject {
    Q_OBJECT

public:
    SftpWorker(const SftpTarget& target, std::shared_ptr<SftpControl> control);
    ~SftpWorker() override;

public slots:
    // Connects, checks the host key (asking through hostKeyQuestion for a new one), logs in with the
    // password and starts the SFTP subsystem.
    void open(quint64 request);
    // The folder's absolute path and its rows (names, sizes, times and the long name's rights as the
    // listing brings them; no request per entry), sorted.
    void list(quint64 request, const QString& path);
    // Starts a new SFTP subsystem on the same SSH connection.
    void restartSftp(quint64 request);
    void closeSftp(quint64 request);
    void closeAll(quint64 request);
    // Closes everything and ends the thread.
    void shutdown();

signals:
    void hostKeyQuestion(quint64 request, const QString& text);
    void listed(quint64 request, const FileListing& listing);
    void finished(quint64 request, const Result& result);

private:
    Result connectSession(quint64 request);
    Result startSftp();
    Result readFolder(quint64 request, const QString& path, FileListing& out);
    QString sessionError(const QString& fallback) const;
    QString sftpError() const;
    void freeSftp();
    void freeSession();
    void done(quint64 request, const Result& result);

    SftpTarget m_target;
    std::shared_ptr<SftpControl> m_control;
    HostKeyStore m_keys;
    ssh_session m_session = nullptr;
    sftp_session m_sftp = nullptr;
};
