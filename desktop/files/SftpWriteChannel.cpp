#include "SftpWriteChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>

namespace {

enum : quint8 {
    FXP_INIT = 1,
    FXP_VERSION = 2,
    FXP_OPEN = 3,
    FXP_CLOSE = 4,
    FXP_WRITE = 6,
    FXP_STATUS = 101,
    FXP_HANDLE = 102,
};
enum : quint32 { FXF_WRITE = 0x02, FXF_CREAT = 0x08, FXF_TRUNC = 0x10, FXF_EXCL = 0x20, ATTR_PERMISSIONS = 0x04 };

void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void put64(QByteArray& out, quint64 v) {
    char b[8];
    qToBigEndian(v, b);
    out.append(b, 8);
}

void putString(QByteArray& out, const QByteArray& s) {
    put32(out, quint32(s.size()));
    out.append(s);
}

// Reads a 32-bit value at pos; false when the packet is too short.
bool get32(const QByteArray& in, int& pos, quint32& v) {
    if (pos + 4 > in.size()) {
        return false;
    }
    v = qFromBigEndian<quint32>(in.constData() + pos);
    pos += 4;
    return true;
}

}  // namespace

SftpWriteChannel::SftpWriteChannel(ssh_session session, int timeoutSeconds)
    : m_session(session), m_timeoutMs(qMax(1, timeoutSeconds) * 1000) {}

SftpWriteChannel::~SftpWriteChannel() {
    if (m_channel) {
        ssh_channel_close(m_channel);
        ssh_channel_free(m_channel);
    }
}

QString SftpWriteChannel::channelError(const QString& fallback) const {
    const QString text = QString::fromUtf8(ssh_get_error(m_session)).trimmed();
    return text.isEmpty() ? fallback : text;
}

Result SftpWriteChannel::start() {
    m_channel = ssh_channel_new(m_session);
    if (!m_channel) {
        return Result::failure(channelError(tr("Cannot start SFTP")));
    }
    if (ssh_channel_open_session(m_channel) != SSH_OK || ssh_channel_request_sftp(m_channel) != SSH_OK) {
        return Result::failure(channelError(tr("Cannot start SFTP")));
    }
    QByteArray init;
    put32(init, 3);
    // INIT carries no request number: the version takes its place.
    QByteArray packet;
    put32(packet, quint32(init.size() + 1));
    packet.append(char(FXP_INIT));
    packet.append(init);
    if (ssh_channel_write(m_channel, packet.constData(), uint32_t(packet.size())) != packet.size()) {
        return Result::failure(channelError(tr("Cannot start SFTP")));
    }
    quint8 type = 0;
    quint32 version = 0;
    QByteArray rest;
    if (Result r = readPacket(type, version, rest, [] { return false; }); !r) {
        return r;
    }
    if (type != FXP_VERSION || version < 3) {
        return Result::failure(tr("Cannot start SFTP"));
    }
    m_started = true;
    return Result::success();
}

bool SftpWriteChannel::sendPacket(quint8 type, const QByteArray& body) {
    m_packet.resize(0);
    put32(m_packet, quint32(body.size() + 5));
    m_packet.append(char(type));
    put32(m_packet, m_nextId);
    m_packet.append(body);
    return ssh_channel_write(m_channel, m_packet.constData(), uint32_t(m_packet.size())) == m_packet.size();
}

Result SftpWriteChannel::readPacket(quint8& type, quint32& id, QByteArray& rest, const std::function<bool()>& stopped) {
    auto readFully = [&](char* out, int length) -> Result {
        QElapsedTimer idle;
        idle.start();
        int got = 0;
        while (got < length) {
            if (stopped()) {
                return Result::failure(tr("Cancelled"));
            }
            const int n = ssh_channel_read_timeout(m_channel, out + got, uint32_t(length - got), 0, 200);
            if (n < 0 || (n == 0 && ssh_channel_is_eof(m_channel))) {
                return Result::failure(channelError(tr("Connection lost")));
            }
            if (n > 0) {
                got += n;
                idle.restart();
            } else if (idle.elapsed() > m_timeoutMs) {
                return Result::failure(tr("Timeout"));
            }
        }
        return Result::success();
    };
    char head[9];
    if (Result r = readFully(head, 4); !r) {
        return r;
    }
    const quint32 length = qFromBigEndian<quint32>(head);
    if (length < 5 || length > 256 * 1024) {
        return Result::failure(tr("SFTP failure"));
    }
    if (Result r = readFully(head + 4, 5); !r) {
        return r;
    }
    type = quint8(head[4]);
    id = qFromBigEndian<quint32>(head + 5);
    rest.resize(int(length) - 5);
    return rest.isEmpty() ? Result::success() : readFully(rest.data(), rest.size());
}

Result SftpWriteChannel::statusResult(const QByteArray& rest) {
    int pos = 0;
    quint32 code = 4;
    get32(rest, pos, code);
    m_lastStatus = code;
    if (code == 0) {
        return Result::success();
    }
    quint32 length = 0;
    QString message;
    if (get32(rest, pos, length) && pos + int(length) <= rest.size()) {
        message = QString::fromUtf8(rest.constData() + pos, int(length)).trimmed();
    }
    switch (code) {
        case 2:
            return Result::failure(tr("No such file"));
        case 3:
            return Result::failure(tr("Permission denied"));
        default:
            return Result::failure(message.isEmpty() ? tr("SFTP failure") : message);
    }
}

QByteArray SftpWriteChannel::openFile(const QByteArray& path, bool exclusive, bool truncate, int mode,
                                      QString& error) {
    QByteArray body;
    putString(body, path);
    quint32 flags = FXF_WRITE | FXF_CREAT;
    if (exclusive) {
        flags |= FXF_EXCL;
    } else if (truncate) {
        flags |= FXF_TRUNC;
    }
    put32(body, flags);
    put32(body, ATTR_PERMISSIONS);
    put32(body, quint32(mode));
    const quint32 id = m_nextId;
    if (!sendPacket(FXP_OPEN, body)) {
        error = channelError(tr("Connection lost"));
        return {};
    }
    ++m_nextId;
    quint8 type = 0;
    quint32 answered = 0;
    QByteArray rest;
    if (Result r = readPacket(type, answered, rest, [] { return false; }); !r) {
        error = r.error();
        return {};
    }
    if (answered != id) {
        error = tr("SFTP failure");
        return {};
    }
    if (type == FXP_STATUS) {
        const Result r = statusResult(rest);
        error = r ? tr("SFTP failure") : r.error();
        return {};
    }
    int pos = 0;
    quint32 length = 0;
    if (type != FXP_HANDLE || !get32(rest, pos, length) || pos + int(length) > rest.size() || length == 0) {
        error = tr("SFTP failure");
        return {};
    }
    m_lastStatus = 0;
    return rest.mid(pos, int(length));
}

bool SftpWriteChannel::sendWrite(const QByteArray& handle, quint64 offset, const char* data, int length, quint32& id) {
    m_packet.resize(0);
    put32(m_packet, quint32(1 + 4 + 4 + handle.size() + 8 + 4 + length));
    m_packet.append(char(FXP_WRITE));
    put32(m_packet, m_nextId);
    putString(m_packet, handle);
    put64(m_packet, offset);
    put32(m_packet, quint32(length));
    m_packet.append(data, length);
    id = m_nextId++;
    return ssh_channel_write(m_channel, m_packet.constData(), uint32_t(m_packet.size())) == m_packet.size();
}

Result SftpWriteChannel::waitStatus(quint32 id, const std::function<bool()>& stopped) {
    quint8 type = 0;
    quint32 answered = 0;
    QByteArray rest;
    if (Result r = readPacket(type, answered, rest, stopped); !r) {
        return r;
    }
    if (type != FXP_STATUS || answered != id) {
        return Result::failure(tr("SFTP failure"));
    }
    return statusResult(rest);
}

Result SftpWriteChannel::closeFile(const QByteArray& handle) {
    QByteArray body;
    putString(body, handle);
    const quint32 id = m_nextId;
    if (!sendPacket(FXP_CLOSE, body)) {
        return Result::failure(channelError(tr("Connection lost")));
    }
    ++m_nextId;
    return waitStatus(id, [] { return false; });
}
