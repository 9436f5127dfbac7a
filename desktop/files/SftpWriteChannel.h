#pragma once

#include <libssh/libssh.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <functional>

#include "Result.h"

// A second SFTP conversation of our own on a channel of the session, used for the write requests of
// uploads: the library waits for the answer of every write, so uploads send their requests here
// without waiting and read the answers as they come (the server answers in order). Blocking calls on the
// session's own thread only.
class SftpWriteChannel {
    Q_DECLARE_TR_FUNCTIONS(SftpWriteChannel)

public:
    explicit SftpWriteChannel(ssh_session session, int timeoutSeconds);
    ~SftpWriteChannel();
    SftpWriteChannel(const SftpWriteChannel&) = delete;
    SftpWriteChannel& operator=(const SftpWriteChannel&) = delete;

    // Opens the channel, starts the subsystem and agrees on version 3.
    Result start();
    bool started() const { return m_channel != nullptr && m_started; }

    // Opens a remote file for writing: create with `exclusive` failing when it exists, `truncate` it
    // otherwise. Returns the handle, or an empty one with the error in `error`.
    QByteArray openFile(const QByteArray& path, bool exclusive, bool truncate, int mode, QString& error);
    Result closeFile(const QByteArray& handle);
    // Sends a write request without waiting for its answer; the request's number.
    bool sendWrite(const QByteArray& handle, quint64 offset, const char* data, int length, quint32& id);
    // Waits for the answer of request `id` (answers come in the order the requests were sent).
    // `stopped` is asked a few times a second while waiting.
    Result waitStatus(quint32 id, const std::function<bool()>& stopped);

    // The protocol's status code of the last failed answer (2: no such file), 0 otherwise.
    quint32 lastStatus() const { return m_lastStatus; }

private:
    bool sendPacket(quint8 type, const QByteArray& body);
    // Reads one whole packet: type, request number and the rest.
    Result readPacket(quint8& type, quint32& id, QByteArray& rest, const std::function<bool()>& stopped);
    Result statusResult(const QByteArray& rest);
    QString channelError(const QString& fallback) const;

    ssh_session m_session;
    ssh_channel m_channel = nullptr;
    int m_timeoutMs;
    bool m_started = false;
    quint32 m_nextId = 1;
    quint32 m_lastStatus = 0;
    QByteArray m_packet;
};
