#include "PasswordHandOff.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>

#include <chrono>
#include <thread>

namespace {

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
}

void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += n;
    }
}

}  // namespace

Result PasswordHandOff::offer(const QString& password, QString& path, int waitMs) {
    QByteArray folder = QDir(QDir::tempPath()).filePath(QStringLiteral("tarnwick-pw-XXXXXX")).toLocal8Bit();
    if (!::mkdtemp(folder.data())) {  // mkdtemp makes the folder 0700
        return Result::failure(systemError("mkdtemp"));
    }
    const QByteArray fifo = folder + "/pw";
    if (::mkfifo(fifo.constData(), 0600) != 0) {
        const Result failed = Result::failure(systemError("mkfifo"));
        ::rmdir(folder.constData());
        return failed;
    }
    path = QString::fromLocal8Bit(fifo);
    QByteArray secret = password.toUtf8() + '\n';
    std::thread([folder, fifo, secret = std::move(secret), waitMs]() mutable {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        int fd = -1;
        // Opening for writing without blocking fails with ENXIO until a reader has the FIFO open (and
        // with ENOENT once it was withdrawn).
        while (std::chrono::steady_clock::now() < deadline) {
            fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0 || errno != ENXIO) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Nobody can open it any more once it is gone; the reader keeps what it opened.
        ::unlink(fifo.constData());
        ::rmdir(folder.constData());
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            writeAll(fd, secret);
            ::close(fd);
        }
        secret.fill('\0');
    }).detach();
    return Result::success();
}

void PasswordHandOff::withdraw(const QString& path) {
    const QByteArray fifo = path.toLocal8Bit();
    if (!fifo.endsWith("/pw")) {
        return;
    }
    ::unlink(fifo.constData());
    ::rmdir(fifo.left(fifo.size() - 3).constData());
}
