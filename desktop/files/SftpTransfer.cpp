#include "SftpTransfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <deque>
#include <vector>

#include "FileTexts.h"
#include "SftpWriteChannel.h"

namespace {

constexpr qint64 kProgressMs = 50;

QByteArray joinRemote(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? QByteArray(folder + name) : QByteArray(folder + '/' + name);
}

// Closes a file descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

SftpTransfer::SftpTransfer(ssh_session session, sftp_session sftp, int timeoutSeconds, int lanes, Hooks hooks)
    : m_session(session),
      m_sftp(sftp),
      m_timeoutSeconds(timeoutSeconds),
      m_lanes(qBound(1, lanes, 8)),
      m_hooks(std::move(hooks)) {
}

SftpTransfer::~SftpTransfer() {
    for (sftp_session s : m_readLanes) {
        sftp_free(s);
    }
}

bool SftpTransfer::safeLocalName(const QByteArray& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

QString SftpTransfer::sftpError(sftp_session sftp) const {
    const QString text = QString::fromUtf8(ssh_get_error(m_session)).trimmed();
    if (!text.isEmpty()) {
        return text;
    }
    switch (sftp ? sftp_get_error(sftp) : SSH_FX_CONNECTION_LOST) {
        case SSH_FX_NO_SUCH_FILE:
        case SSH_FX_NO_SUCH_PATH:
            return tr("No such file");
        case SSH_FX_PERMISSION_DENIED:
            return tr("Permission denied");
        case SSH_FX_FILE_ALREADY_EXISTS:
            return tr("File already exists");
        case SSH_FX_NO_CONNECTION:
        case SSH_FX_CONNECTION_LOST:
            return tr("Connection lost");
        default:
            return tr("SFTP failure");
    }
}

void SftpTransfer::startFile(const QString& local, const QString& remote, qint64 total) {
    m_step.localFile = local;
    m_step.remoteFile = remote;
    m_step.done = 0;
    m_step.total = total;
    m_hooks.progress(m_step);
    m_sinceProgress.start();
}

void SftpTransfer::moved(qint64 bytes, bool force) {
    m_step.done += bytes;
    if (force || m_sinceProgress.elapsed() >= kProgressMs) {
        m_hooks.progress(m_step);
        m_sinceProgress.restart();
    }
}

int SftpTransfer::askOverwrite(const QString& what) {
    if (m_yesToAll) {
        return AnswerYes;
    }
    const int answer = m_hooks.ask(TransferAsk::Overwrite, FileTexts::overwriteQuestion(what));
    if (answer == AnswerYesToAll) {
        m_yesToAll = true;
        return AnswerYes;
    }
    return answer;
}

Result SftpTransfer::listFolder(const QByteArray& path, QList<Entry>& out) {
    sftp_dir dir = sftp_opendir(m_sftp, path.constData());
    if (!dir) {
        return Result::failure(sftpError(m_sftp));
    }
    int count = 0;
    while (sftp_attributes a = sftp_readdir(m_sftp, dir)) {
        Entry e;
        e.name = a->name ? QByteArray(a->name) : QByteArray();
        e.size = (a->flags & SSH_FILEXFER_ATTR_SIZE) ? qint64(a->size) : 0;
        const char* longName = a->longname ? a->longname : "";
        if (*longName) {
            e.folder = longName[0] == 'd';
            e.link = longName[0] == 'l';
        } else {
            e.folder = a->type == SSH_FILEXFER_TYPE_DIRECTORY;
            e.link = a->type == SSH_FILEXFER_TYPE_SYMLINK;
        }
        out.append(e);
        sftp_attributes_free(a);
        if (++count % 256 == 0 && stopped()) {
            sftp_closedir(dir);
            return Result::failure(tr("Cancelled"));
        }
    }
    const bool complete = sftp_dir_eof(dir);
    const QString error = complete ? QString() : sftpError(m_sftp);
    sftp_closedir(dir);
    if (complete && m_filter) {
        m_filter(path, out);
    }
    return complete ? Result::success() : Result::failure(error);
}

Result SftpTransfer::remoteExists(const QByteArray& path, bool folder, bool& exists) {
    exists = false;
    if (folder) {
        sftp_dir dir = sftp_opendir(m_sftp, path.constData());
        if (dir) {
            sftp_closedir(dir);
            exists = true;
            return Result::success();
        }
    } else {
        sftp_file file = sftp_open(m_sftp, path.constData(), O_RDONLY, 0);
        if (file) {
            sftp_close(file);
            exists = true;
            return Result::success();
        }
    }
    // Status 2 is the protocol's missing file; anything else ends the run.
    return sftp_get_error(m_sftp) == SSH_FX_NO_SUCH_FILE ? Result::success() : Result::failure(sftpError(m_sftp));
}

TransferOutcome SftpTransfer::run(const TransferJob& job) {
    TransferOutcome outcome;
    m_yesToAll = false;
    m_step = TransferStep();
    m_step.filesCount = int(job.rows.size());
    const QByteArray remoteFolder = job.remoteFolder.toUtf8();
    for (const FileRow& row : job.rows) {
        ++m_step.fileNumber;
        if (row.kind == ItemKind::Parent) {
            continue;
        }
        if (stopped()) {
            outcome.kind = TransferOutcome::Stopped;
            return outcome;
        }
        const QByteArray rawName = row.name.toUtf8();
        const QByteArray remote = joinRemote(remoteFolder, rawName);
        const QString local = job.localFolder + row.name;
        Result result = Result::success();
        if (job.download) {
            if (!row.usable || !safeLocalName(rawName)) {
                m_hooks.log(FileTexts::skippedName(QString::fromUtf8(remote)));
                continue;
            }
            const QFileInfo target(local);
            if (target.exists() || target.isSymLink()) {
                const int answer = askOverwrite(local);
                if (answer == AnswerCancel) {
                    outcome.kind = TransferOutcome::Cancelled;
                    return outcome;
                }
                if (answer != AnswerYes) {
                    continue;
                }
            }
            if (row.kind == ItemKind::File) {
                result = downloadFile(remote, local);
            } else {
                // The folder is made here when missing; a link in its place is never followed.
                if (target.isSymLink() || (target.exists() && !target.isDir())) {
                    result = Result::failure(FileTexts::cannotCreateFolder(local));
                } else if (!target.exists() && !QDir().mkdir(local, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner)) {
                    result = Result::failure(FileTexts::cannotCreateFolder(local));
                } else {
                    m_visited.clear();
                    if (!downloadFolder(remote, local, 0)) {
                        outcome.kind = TransferOutcome::Stopped;
                        return outcome;
                    }
                }
            }
        } else {
            bool exists = false;
            if (Result tested = remoteExists(remote, row.kind == ItemKind::Folder, exists); !tested) {
                outcome.kind = TransferOutcome::Failed;
                outcome.error = tested.error();
                return outcome;
            }
            if (exists) {
                const int answer = askOverwrite(row.name);
                if (answer == AnswerCancel) {
                    outcome.kind = TransferOutcome::Cancelled;
                    return outcome;
                }
                if (answer != AnswerYes) {
                    continue;
                }
            }
            if (row.kind == ItemKind::File) {
                result = uploadFile(local, remote, !exists);
            } else {
                uploadFolder(local, remote, 0);
                if (stopped()) {
                    outcome.kind = TransferOutcome::Stopped;
                    return outcome;
                }
            }
        }
        if (!result) {
            outcome.kind = stopped() ? TransferOutcome::Stopped : TransferOutcome::Failed;
            outcome.error = result.error();
            return outcome;
        }
        outcome.lastName = row.name;
    }
    return outcome;
}

Result SftpTransfer::downloadFile(const QByteArray& remote, const QString& target) {
    // Every lane reads the same file at its own offsets.
    while (int(m_readLanes.size()) < m_lanes - 1) {
        sftp_session lane = sftp_new(m_session);
        if (!lane) {
            break;
        }
        if (sftp_init(lane) != SSH_OK) {
            sftp_free(lane);
            break;
        }
        m_readLanes.push_back(lane);
    }
    std::vector<sftp_file> files;
    auto closeAll = [&files] {
        for (sftp_file f : files) {
            sftp_close(f);
        }
        files.clear();
    };
    sftp_file first = sftp_open(m_sftp, remote.constData(), O_RDONLY, 0);
    if (!first) {
        return Result::failure(sftpError(m_sftp));
    }
    files.push_back(first);
    qint64 size = 0;
    if (sftp_attributes a = sftp_fstat(first)) {
        if (a->flags & SSH_FILEXFER_ATTR_SIZE) {
            size = qint64(a->size);
        }
        sftp_attributes_free(a);
    }
    // Small files do not need more than one conversation.
    if (size > qint64(kChunk) * kInFlight / 4) {
        for (sftp_session lane : m_readLanes) {
            if (sftp_file f = sftp_open(lane, remote.constData(), O_RDONLY, 0)) {
                files.push_back(f);
            }
        }
    }
    startFile(target, QString::fromUtf8(remote), size);

    const QFileInfo targetInfo(target);
    QTemporaryFile temp(targetInfo.absolutePath() + QStringLiteral("/.tarnwick-XXXXXX.part"));
    if (!temp.open()) {
        closeAll();
        return Result::failure(temp.errorString());
    }
    const int fd = temp.handle();
    struct Pending {
        size_t lane;
        quint32 id;
        qint64 offset;
        int length;
    };
    std::deque<Pending> pending;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 next = 0;
    qint64 end = -1;  // the end of the file once a read found it
    size_t turn = 0;
    Result failed = Result::success();
    auto writeAt = [&](const char* data, qint64 length, qint64 offset) {
        qint64 written = 0;
        while (written < length) {
            const ssize_t n = ::pwrite(fd, data + written, size_t(length - written), off_t(offset + written));
            if (n <= 0) {
                return false;
            }
            written += n;
        }
        return true;
    };
    while (failed) {
        // Requests run past the size the file had: a short answer finds its end without another trip.
        while (end < 0 && (next <= size || pending.empty()) && int(pending.size()) < kInFlight * int(files.size())) {
            const size_t lane = turn++ % files.size();
            sftp_seek64(files[lane], quint64(next));
            const int id = sftp_async_read_begin(files[lane], quint32(kChunk));
            if (id < 0) {
                failed = Result::failure(sftpError(m_sftp));
                break;
            }
            pending.push_back(Pending{lane, quint32(id), next, kChunk});
            next += kChunk;
        }
        if (!failed || pending.empty()) {
            break;
        }
        if (stopped()) {
            failed = Result::failure(tr("Cancelled"));
            break;
        }
        const Pending p = pending.front();
        pending.pop_front();
        const int n = sftp_async_read(files[p.lane], buffer.data(), quint32(p.length), p.id);
        if (n < 0) {
            failed = Result::failure(stopped() ? tr("Cancelled") : sftpError(m_sftp));
            break;
        }
        if (n > 0 && !writeAt(buffer.constData(), n, p.offset)) {
            failed = Result::failure(temp.errorString());
            break;
        }
        qint64 got = n;
        if (n > 0 && n < p.length && p.offset + n < size) {
            // A short answer inside the file: the rest of the block is read here.
            sftp_seek64(files[p.lane], quint64(p.offset + n));
            while (got < p.length) {
                const ssize_t m = sftp_read(files[p.lane], buffer.data(), size_t(p.length - got));
                if (m < 0) {
                    failed = Result::failure(sftpError(m_sftp));
                    break;
                }
                if (m == 0) {
                    break;
                }
                if (!writeAt(buffer.constData(), m, p.offset + got)) {
                    failed = Result::failure(temp.errorString());
                    break;
                }
                got += m;
            }
        }
        if (got < p.length && (end < 0 || p.offset + got < end)) {
            end = p.offset + got;
        }
        moved(got);
    }
    if (!failed) {
        // Stop or a failure: the answers still on their way belong to a conversation that is
        // started again; the temporary file goes.
        closeAll();
        return failed;
    }
    closeAll();
    if (::ftruncate(fd, off_t(end)) != 0) {
        return Result::failure(temp.errorString());
    }
    moved(0, true);
    // The new content is complete: it replaces the old file in one step.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        return Result::failure(QString::fromLocal8Bit(strerror(errno)));
    }
    temp.setAutoRemove(false);
    return Result::success();
}

bool SftpTransfer::downloadFolder(const QByteArray& remote, const QString& localFolder, int depth) {
    char* canonical = sftp_canonicalize_path(m_sftp, remote.constData());
    const QByteArray where = canonical ? QByteArray(canonical) : remote;
    if (canonical) {
        ssh_string_free_char(canonical);
    }
    if (depth > kMaxDepth || m_visited.contains(where)) {
        m_hooks.log(FileTexts::skippedLoop(QString::fromUtf8(remote)));
        return true;
    }
    m_visited.insert(where);
    QList<Entry> entries;
    if (Result listed = listFolder(remote, entries); !listed) {
        if (stopped()) {
            return false;
        }
        m_hooks.ask(TransferAsk::Error, listed.error());
        return true;
    }
    QList<QByteArray> folders;
    for (const Entry& e : std::as_const(entries)) {
        if (e.name == "." || e.name == "..") {
            continue;
        }
        const QByteArray path = joinRemote(remote, e.name);
        if (!safeLocalName(e.name)) {
            m_hooks.log(FileTexts::skippedName(QString::fromUtf8(path)));
            continue;
        }
        if (e.folder) {
            folders.append(e.name);
            continue;
        }
        if (e.link) {
            // A link is fetched as the file it names; a link to a folder is not walked into.
            sftp_attributes a = sftp_stat(m_sftp, path.constData());
            const bool file = a && a->type == SSH_FILEXFER_TYPE_REGULAR;
            if (a) {
                sftp_attributes_free(a);
            }
            if (!file) {
                m_hooks.log(FileTexts::skippedLink(QString::fromUtf8(path)));
                continue;
            }
        }
        const QString target = localFolder + QLatin1Char('/') + QString::fromUtf8(e.name);
        if (const Result r = downloadFile(path, target); !r) {
            if (stopped()) {
                return false;
            }
            // The error ends this folder's walk; the level above goes on.
            m_hooks.ask(TransferAsk::Error, r.error());
            return true;
        }
    }
    for (const QByteArray& name : std::as_const(folders)) {
        if (stopped()) {
            return false;
        }
        const QString sub = localFolder + QLatin1Char('/') + QString::fromUtf8(name);
        const QFileInfo info(sub);
        if (info.isSymLink() || (info.exists() && !info.isDir())) {
            m_hooks.log(FileTexts::cannotCreateFolder(sub));
            continue;
        }
        if (!info.exists() &&
            !QDir().mkdir(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            m_hooks.ask(TransferAsk::Error, FileTexts::cannotCreateFolder(sub));
            continue;
        }
        if (!downloadFolder(joinRemote(remote, name), sub, depth + 1)) {
            return false;
        }
    }
    return true;
}

Result SftpTransfer::startWriteLanes() {
    if (!m_writeLanes.empty()) {
        return Result::success();
    }
    for (int i = 0; i < m_lanes; ++i) {
        auto lane = std::make_unique<SftpWriteChannel>(m_session, m_timeoutSeconds);
        if (Result r = lane->start(); !r) {
            if (m_writeLanes.empty()) {
                return r;
            }
            break;
        }
        m_writeLanes.push_back(std::move(lane));
    }
    return Result::success();
}

Result SftpTransfer::uploadFile(const QString& local, const QByteArray& remote, bool exclusive) {
    Fd in;
    in.fd = ::open(QFile::encodeName(local).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0) {
        return Result::failure(QString::fromLocal8Bit(strerror(errno)));
    }
    const qint64 size = qint64(st.st_size);
    startFile(local, QString::fromUtf8(remote), size);
    if (Result r = startWriteLanes(); !r) {
        return r;
    }
    // The first lane creates (or truncates) the file; the others open the same file for writing.
    const size_t lanes = size > qint64(kChunk) * kInFlight / 4 ? m_writeLanes.size() : 1;
    QList<QByteArray> handles;
    for (size_t i = 0; i < lanes; ++i) {
        QString error;
        const QByteArray handle = m_writeLanes[i]->openFile(remote, i == 0 && exclusive, i == 0, 0600, error);
        if (handle.isEmpty()) {
            for (size_t j = 0; j < size_t(handles.size()); ++j) {
                (void)m_writeLanes[j]->closeFile(handles[int(j)]);
            }
            return Result::failure(error);
        }
        handles.append(handle);
    }
    struct Pending {
        size_t lane;
        quint32 id;
        int length;
    };
    std::deque<Pending> pending;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 next = 0;
    size_t turn = 0;
    Result failed = Result::success();
    const auto isStopped = [this] { return stopped(); };
    while (failed && (next < size || !pending.empty())) {
        while (next < size && int(pending.size()) < kInFlight * int(lanes)) {
            const int length = int(qMin<qint64>(kChunk, size - next));
            const ssize_t n = ::pread(in.fd, buffer.data(), size_t(length), off_t(next));
            if (n <= 0) {
                failed = Result::failure(n < 0 ? QString::fromLocal8Bit(strerror(errno)) : tr("File shrank"));
                break;
            }
            const size_t lane = turn++ % lanes;
            quint32 id = 0;
            if (!m_writeLanes[lane]->sendWrite(handles[int(lane)], quint64(next), buffer.constData(), int(n), id)) {
                failed = Result::failure(tr("Connection lost"));
                break;
            }
            pending.push_back(Pending{lane, id, int(n)});
            next += n;
            if (stopped()) {
                break;
            }
        }
        if (!failed || pending.empty()) {
            break;
        }
        if (stopped()) {
            failed = Result::failure(tr("Cancelled"));
            break;
        }
        const Pending p = pending.front();
        pending.pop_front();
        if (Result r = m_writeLanes[p.lane]->waitStatus(p.id, isStopped); !r) {
            failed = r;
            break;
        }
        moved(p.length);
    }
    if (!failed) {
        // The answers still due make these conversations useless: they are started again next time.
        m_writeLanes.clear();
        return failed;
    }
    for (size_t i = 0; i < lanes; ++i) {
        if (Result r = m_writeLanes[i]->closeFile(handles[int(i)]); !r && failed) {
            failed = r;
        }
    }
    moved(0, true);
    return failed;
}

bool SftpTransfer::uploadFolder(const QString& local, const QByteArray& remote, int depth) {
    const QFileInfo source(local);
    if (!source.isDir()) {
        return true;
    }
    bool made = true;
    if (sftp_dir dir = sftp_opendir(m_sftp, remote.constData())) {
        sftp_closedir(dir);
    } else if (sftp_mkdir(m_sftp, remote.constData(), 0700) != SSH_OK) {
        m_hooks.log(FileTexts::cannotCreateFolder(QString::fromUtf8(remote)));
        made = false;
    }
    if (depth > kMaxDepth) {
        m_hooks.log(FileTexts::skippedLoop(local));
        return made;
    }
    const QFileInfoList entries =
        QDir(local).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (stopped()) {
            return made;
        }
        const QString path = e.filePath();
        const QByteArray target = joinRemote(remote, e.fileName().toUtf8());
        if (e.isSymLink()) {
            // Links are not followed: whatever they name may lie outside the folder being sent.
            m_hooks.log(FileTexts::skippedLink(path));
            continue;
        }
        if (e.isDir()) {
            if (!uploadFolder(path, target, depth + 1)) {
                m_hooks.log(FileTexts::cannotCopyFile(path));
            }
            continue;
        }
        if (!e.isFile()) {
            continue;  // sockets, pipes and devices are not files to send
        }
        if (const Result r = uploadFile(path, target, false); !r) {
            if (stopped()) {
                return made;
            }
            m_hooks.log(r.error());
            m_hooks.log(FileTexts::cannotCopyFile(path));
        }
    }
    return made;
}

Result SftpTransfer::removeContents(const QByteArray& remote, int depth) {
    if (depth > kMaxDepth) {
        return Result::failure(FileTexts::skippedLoop(QString::fromUtf8(remote)));
    }
    QList<Entry> entries;
    if (Result listed = listFolder(remote, entries); !listed) {
        return listed;
    }
    QList<QByteArray> folders;
    for (const Entry& e : std::as_const(entries)) {
        if (stopped()) {
            return Result::failure(tr("Cancelled"));
        }
        if (e.name == "." || e.name == "..") {
            continue;
        }
        if (!safeLocalName(e.name)) {
            m_hooks.log(FileTexts::skippedName(QString::fromUtf8(joinRemote(remote, e.name))));
            continue;
        }
        const QByteArray path = joinRemote(remote, e.name);
        if (e.folder) {
            folders.append(path);
        } else if (sftp_unlink(m_sftp, path.constData()) != SSH_OK) {
            return Result::failure(sftpError(m_sftp));
        }
    }
    for (const QByteArray& path : std::as_const(folders)) {
        if (stopped()) {
            return Result::failure(tr("Cancelled"));
        }
        if (Result r = removeContents(path, depth + 1); !r) {
            return r;
        }
        if (sftp_rmdir(m_sftp, path.constData()) != SSH_OK) {
            return Result::failure(sftpError(m_sftp));
        }
    }
    return Result::success();
}

TransferOutcome SftpTransfer::remove(const QString& remoteFolder, const QList<FileRow>& rows) {
    TransferOutcome outcome;
    bool all = false;
    const QByteArray folder = remoteFolder.toUtf8();
    for (const FileRow& row : rows) {
        if (stopped()) {
            outcome.kind = TransferOutcome::Stopped;
            return outcome;
        }
        if (row.kind == ItemKind::Parent || !row.usable) {
            continue;
        }
        if (!all) {
            const int answer = m_hooks.ask(TransferAsk::Delete, FileTexts::deleteQuestion(row.name));
            if (answer == AnswerCancel) {
                outcome.kind = TransferOutcome::Cancelled;
                return outcome;
            }
            if (answer == AnswerYesToAll) {
                all = true;
            } else if (answer != AnswerYes) {
                continue;
            }
        }
        const QByteArray path = joinRemote(folder, row.name.toUtf8());
        Result r = Result::success();
        if (row.kind == ItemKind::File) {
            if (sftp_unlink(m_sftp, path.constData()) != SSH_OK) {
                r = Result::failure(sftpError(m_sftp));
            }
        } else {
            r = removeContents(path, 0);
            if (r && sftp_rmdir(m_sftp, path.constData()) != SSH_OK) {
                r = Result::failure(sftpError(m_sftp));
            }
        }
        if (!r) {
            outcome.kind = stopped() ? TransferOutcome::Stopped : TransferOutcome::Failed;
            outcome.error = r.error();
            return outcome;
        }
        outcome.lastName = row.name;
    }
    return outcome;
}

Result SftpTransfer::readWhole(const QByteArray& remote, QByteArray& out) {
    sftp_file file = sftp_open(m_sftp, remote.constData(), O_RDONLY, 0);
    if (!file) {
        return Result::failure(sftpError(m_sftp));
    }
    constexpr int kBlock = 32768;
    Result result = Result::success();
    for (;;) {
        if (stopped()) {
            result = Result::failure(tr("Cancelled"));
            break;
        }
        const qsizetype at = out.size();
        out.resize(at + kBlock);
        const ssize_t n = sftp_read(file, out.data() + at, kBlock);
        out.resize(at + qMax<ssize_t>(0, n));
        if (n < 0) {
            result = Result::failure(sftpError(m_sftp));
            break;
        }
        if (n == 0) {
            break;
        }
    }
    sftp_close(file);
    return result;
}

Result SftpTransfer::removeItem(const QString& remoteFolder, const FileRow& row) {
    if (row.kind == ItemKind::Parent || !row.usable) {
        return Result::success();
    }
    const QByteArray path = joinRemote(remoteFolder.toUtf8(), row.name.toUtf8());
    if (row.kind == ItemKind::File) {
        return sftp_unlink(m_sftp, path.constData()) == SSH_OK ? Result::success() : Result::failure(sftpError(m_sftp));
    }
    if (Result r = removeContents(path, 0); !r) {
        return r;
    }
    return sftp_rmdir(m_sftp, path.constData()) == SSH_OK ? Result::success() : Result::failure(sftpError(m_sftp));
}

Result SftpTransfer::walkFolders(const QByteArray& start,
                                 const std::function<void(const QByteArray& folder, const Entry& entry)>& visit) {
    // Folders still to walk, the next one last.
    std::vector<QByteArray> pending{start};
    while (!pending.empty()) {
        if (stopped()) {
            return Result::failure(tr("Cancelled"));
        }
        const QByteArray folder = pending.back();
        pending.pop_back();
        QList<Entry> entries;
        if (Result listed = listFolder(folder, entries); !listed) {
            return listed;
        }
        std::vector<QByteArray> below;
        for (const Entry& e : std::as_const(entries)) {
            if (e.name == "." || e.name == ".." || !safeLocalName(e.name)) {
                continue;
            }
            visit(folder, e);
            if (e.folder && !e.link) {
                below.push_back(joinRemote(folder, e.name));
            }
        }
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
    return Result::success();
}

Result SftpTransfer::searchRows(const QString& remoteFolder, const QList<FileRow>& rows, const SearchPattern& pattern,
                                bool subDirs, QList<SearchHit>& out) {
    const QByteArray root = remoteFolder.toUtf8();
    for (const FileRow& row : rows) {
        if (stopped()) {
            return Result::failure(tr("Cancelled"));
        }
        if (row.kind == ItemKind::Parent || !row.usable) {
            continue;
        }
        if (pattern.matches(row.name)) {
            out.append(SearchHit{row.name, remoteFolder, row.kind});
        }
        if (row.kind != ItemKind::Folder || !subDirs) {
            continue;
        }
        const Result walked =
            walkFolders(joinRemote(root, row.name.toUtf8()), [&](const QByteArray& folder, const Entry& e) {
                const QString name = QString::fromUtf8(e.name);
                if (pattern.matches(name)) {
                    out.append(SearchHit{name, QString::fromUtf8(folder) + QLatin1Char('/'),
                                         e.folder ? ItemKind::Folder : ItemKind::File});
                }
            });
        if (!walked) {
            return walked;
        }
    }
    return Result::success();
}

Result SftpTransfer::countRows(const QString& remoteFolder, const QList<FileRow>& rows, PropertyCounts& out) {
    const QByteArray root = remoteFolder.toUtf8();
    const bool several = rows.size() > 1;
    for (const FileRow& row : rows) {
        if (stopped()) {
            return Result::failure(tr("Cancelled"));
        }
        if (row.kind == ItemKind::Parent || !row.usable) {
            continue;
        }
        if (row.kind == ItemKind::File) {
            // The folder's listing, and in it only the entry of exactly this name.
            QList<Entry> entries;
            if (Result listed = listFolder(root, entries); !listed) {
                return listed;
            }
            const QByteArray name = row.name.toUtf8();
            for (const Entry& e : std::as_const(entries)) {
                if (e.name == name) {
                    ++out.files;
                    out.bytes += e.size;
                    break;
                }
            }
            continue;
        }
        const Result walked = walkFolders(joinRemote(root, row.name.toUtf8()), [&](const QByteArray&, const Entry& e) {
            if (e.folder && !e.link) {
                ++out.folders;
            } else {
                ++out.files;
                out.bytes += e.size;
            }
        });
        if (!walked) {
            return walked;
        }
        if (several) {
            ++out.folders;
        }
    }
    return Result::success();
}
