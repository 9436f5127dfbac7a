#include "LocalCopier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include "FileTexts.h"

namespace {

constexpr qint64 kStep = 8 * 1024 * 1024;
constexpr int kMaxDepth = 64;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

QString LocalCopier::CopyLocalFile(const QString& source, const QString& destination, bool& complete) {
    complete = false;
    m_hooks.begin(source, destination);
    Fd in;
    in.fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0) {
        return systemError();
    }
    const qint64 size = st.st_size;
    const QString folder = QFileInfo(destination).absolutePath();
    QByteArray temp = QFile::encodeName(folder + QStringLiteral("/.tarnwick-XXXXXX.part"));
    Fd out;
    out.fd = ::mkostemps(temp.data(), 5, O_CLOEXEC);
    if (out.fd < 0) {
        return systemError();
    }
    m_hooks.percent(0);
    qint64 done = 0;
    bool kernel = true;
    QByteArray buffer;
    QString error;
    while (m_continue && done < size) {
        qint64 n = -1;
        if (kernel) {
            n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, size_t(qMin(kStep, size - done)), 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernel = false;
                continue;
            }
        } else {
            if (buffer.isEmpty()) {
                buffer.resize(int(qMin<qint64>(1024 * 1024, qMax<qint64>(size, 1))));
            }
            n = ::read(in.fd, buffer.data(), size_t(qMin<qint64>(buffer.size(), size - done)));
            for (qint64 written = 0; n > 0 && written < n;) {
                const ssize_t w = ::write(out.fd, buffer.constData() + written, size_t(n - written));
                if (w <= 0) {
                    n = -1;
                    break;
                }
                written += w;
            }
        }
        if (n < 0) {
            error = systemError();
            break;
        }
        if (n == 0) {
            break;  // the file shrank meanwhile
        }
        done += n;
        m_hooks.percent(int(qRound(double(done) / double(size) * 100.0)));
    }
    if (error.isEmpty() && (m_continue || done >= size)) {
        if (::rename(temp.constData(), QFile::encodeName(destination).constData()) != 0) {
            error = systemError();
        } else {
            complete = true;
            return QString();
        }
    }
    ::unlink(temp.constData());
    return error;
}

bool LocalCopier::CopyLocalFolder(const QString& sourceIn, const QString& destinationIn, bool ask, int depth) {
    if (!m_continue) {
        return true;
    }
    QString source = sourceIn.trimmed();
    QString destination = destinationIn.trimmed();
    if (source.size() > 1 && source.endsWith(QLatin1Char('/'))) {
        source.chop(1);
    }
    if (destination.size() > 1 && destination.endsWith(QLatin1Char('/'))) {
        destination.chop(1);
    }
    if (!QFileInfo(source).isDir()) {
        return true;
    }
    bool result = true;
    if (!QFileInfo(destination).isDir()) {
        if (!QDir().mkpath(destination)) {
            m_hooks.log(FileTexts::cannotCreateFolder(destination));
            if (ask) {
                if (!m_hooks.ask(FileTexts::cannotCreateFolderContinue(destination))) {
                    m_hooks.hidePanel();
                    return false;
                }
                result = false;
            }
        } else {
            QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    if (depth > kMaxDepth) {
        m_hooks.log(FileTexts::skippedLoop(source));
        return false;
    }
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (!m_continue) {
            return false;
        }
        const QString from = source + QLatin1Char('/') + e.fileName();
        const QString to = destination + QLatin1Char('/') + e.fileName();
        if (e.isSymLink()) {
            // The link itself, never what it names.
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(from).constData(), target, sizeof target - 1);
            QFile::remove(to);
            if (n < 0 || (target[n] = 0, ::symlink(target, QFile::encodeName(to).constData())) != 0) {
                m_hooks.log(FileTexts::cannotCopyFile(from));
                result = false;
            }
            continue;
        }
        if (e.isDir()) {
            if (!CopyLocalFolder(from, to, ask, depth + 1)) {
                result = false;
            }
            continue;
        }
        bool complete = false;
        const QString error = CopyLocalFile(from, to, complete);
        if (!error.isEmpty()) {
            m_hooks.log(error);
            result = false;
            if (ask && !m_hooks.ask(error + QStringLiteral("\n\r") + FileTexts::continueQuestion())) {
                m_continue = false;
                m_hooks.hidePanel();
                return false;
            }
        } else if (!complete) {
            result = false;
        }
    }
    return result;
}
