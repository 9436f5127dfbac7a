#include "SftpWorker.h"

#include "SshAuthenticator.h"
#include "SshSessionOptions.h"

#include <QFile>
#include <QHash>
#include <QThread>

#include "FileRules.h"
#include "SshForward.h"

namespace {

// Shares one text among the many rows with the same rights.
class RightsTexts {
public:
    QString get(const char* letters, int length) {
        quint64 key = quint64(length);
        for (int i = 0; i < length; ++i) {
            key = (key << 7) ^ quint8(letters[i]);
        }
        auto it = m_texts.constFind(key);
        if (it != m_texts.cend()) {
            return *it;
        }
        const QString text = QString::fromLatin1(letters, length).trimmed();
        m_texts.insert(key, text);
        return text;
    }

private:
    QHash<quint64, QString> m_texts;
};

// "rwxr-xr-x" from mode bits, for servers whose listing brings no long name.
QString rightsFromMode(quint32 mode) {
    QString text(9, QLatin1Char('-'));
    const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        if (mode & (0400u >> i)) {
            text[i] = QLatin1Char(letters[i]);
        }
    }
    return text;
}

// A name that can name a path on the server and locally: no "/", and UTF-8 that reads back the same.
bool usableName(const char* raw, const QString& name) {
    if (name.contains(QLatin1Char('/'))) {
        return false;
    }
    for (const char* p = raw; *p; ++p) {
        if (quint8(*p) >= 0x80) {
            return name.toUtf8() == QByteArray(raw);
        }
    }
    return true;
}

}  // namespace

SftpWorker::SftpWorker(const SftpTarget& target, std::shared_ptr<SftpControl> control)
    : m_target(target),
      m_control(std::move(control)),
      m_keys(target.keyFolder, SftpTarget::keyExtension(target.port)) {}

SftpWorker::~SftpWorker() {
    freeSession();
}

void SftpWorker::done(quint64 request, const Result& result) {
    m_control->forget(request);
    emit finished(request, result);
}

QString SftpWorker::sessionError(const QString& fallback) const {
    const QString text = m_session ? QString::fromUtf8(ssh_get_error(m_session)).trimmed() : QString();
    return text.isEmpty() ? fallback : text;
}

QString SftpWorker::sftpError() const {
    QString text = sessionError(QString());
    if (!text.isEmpty()) {
        return text;
    }
    switch (m_sftp ? sftp_get_error(m_sftp) : SSH_FX_CONNECTION_LOST) {
        case SSH_FX_NO_SUCH_FILE:
        case SSH_FX_NO_SUCH_PATH:
            return tr("No such file");
        case SSH_FX_PERMISSION_DENIED:
            return tr("Permission denied");
        case SSH_FX_NO_CONNECTION:
        case SSH_FX_CONNECTION_LOST:
            return tr("Connection lost");
        default:
            return tr("SFTP failure");
    }
}

void SftpWorker::freeSftp() {
    if (m_sftp) {
        sftp_free(m_sftp);
        m_sftp = nullptr;
    }
}

void SftpWorker::freeSession() {
    freeSftp();
    if (m_session) {
        // Nobody may shut the socket down once it is closed (its number may be reused).
        m_control->setSocket(-1);
        if (ssh_is_connected(m_session)) {
            ssh_disconnect(m_session);
        }
        ssh_free(m_session);
        m_session = nullptr;
    }
}

void SftpWorker::open(quint64 request) {
    done(request, connectSession(request));
}

Result SftpWorker::connectSession(quint64 request) {
    if (m_session) {
        return Result::failure(tr("Already connected"));
    }
    m_session = ssh_new();
    if (!m_session) {
        return Result::failure(tr("Cannot create an SSH session"));
    }
    // The same options as the tunnels.
    SshSessionOptions{m_target.host, m_target.port, m_target.user, m_target.timeoutSeconds, m_target.ciphers.toLatin1()}
        .apply(m_session);
    if (m_control->aborted()) {
        freeSession();
        return Result::failure(tr("Cancelled"));
    }
    if (ssh_connect(m_session) != SSH_OK) {
        const Result failed = Result::failure(sessionError(tr("Cannot connect")));
        freeSession();
        return failed;
    }
    m_control->setSocket(ssh_get_fd(m_session));

    ssh_key key = nullptr;
    Result checked = Result::failure(HostKeyStore::notVerifiedText());
    if (ssh_get_server_publickey(m_session, &key) == SSH_OK && key) {
        checked = m_keys.verify(m_target.host, key, [this, request](const QString& text) {
            m_control->beginQuestion();
            emit hostKeyQuestion(request, text);
            return m_control->waitForAnswer();
        });
        ssh_key_free(key);
    }
    if (!checked) {
        freeSession();
        return checked;
    }
    // Key files are private, whatever the process's umask made of them.
    if (const QString keyFile = m_keys.keyFileName(m_target.host); QFile::exists(keyFile)) {
        QFile::setPermissions(keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    SshAuthPrompts prompts;
    prompts.passphrase = [this, request](const QString& keyFile, bool again, QString& passphrase) {
        m_control->beginQuestion();
        emit passphraseQuestion(request, keyFile, again);
        QStringList given;
        if (!m_control->waitForTexts(given)) {
            return false;
        }
        passphrase = given.value(0);
        return true;
    };
    prompts.interactive = [this, request](const SshQuestions& questions, QStringList& answers) {
        m_control->beginQuestion();
        emit loginQuestions(request, questions);
        return m_control->waitForTexts(answers);
    };
    if (const Result login = SshAuthenticator(m_session, {m_target.user, m_target.password, m_target.keyFile},
                                              prompts)
                                 .authenticate();
        !login) {
        freeSession();
        return login;
    }
    const Result started = startSftp();
    if (!started) {
        freeSession();
    }
    return started;
}

Result SftpWorker::startSftp() {
    if (!m_session || !ssh_is_connected(m_session)) {
        return Result::failure(sessionError(tr("Not connected")));
    }
    freeSftp();
    m_sftp = sftp_new(m_session);
    if (!m_sftp) {
        return Result::failure(sessionError(tr("Cannot start SFTP")));
    }
    if (sftp_init(m_sftp) != SSH_OK) {
        const Result failed = Result::failure(sftpError());
        freeSftp();
        return failed;
    }
    return Result::success();
}

void SftpWorker::list(quint64 request, const QString& path) {
    FileListing listing;
    const Result result = readFolder(request, path, listing);
    if (result) {
        emit listed(request, listing);
    }
    done(request, result);
}

Result SftpWorker::readFolder(quint64 request, const QString& path, FileListing& out) {
    if (!m_sftp) {
        return Result::failure(tr("Not connected"));
    }
    QByteArray wanted = path.trimmed().toUtf8();
    if (wanted.isEmpty()) {
        wanted = ".";
    }
    char* absolute = sftp_canonicalize_path(m_sftp, wanted.constData());
    if (!absolute) {
        return Result::failure(sftpError());
    }
    const QByteArray folder(absolute);
    ssh_string_free_char(absolute);
    out.folder = QString::fromUtf8(folder);

    sftp_dir dir = sftp_opendir(m_sftp, folder.constData());
    if (!dir) {
        return Result::failure(sftpError());
    }
    RightsTexts rights;
    QList<FileRow> rows;
    bool stopped = false;
    for (int count = 1;; ++count) {
        sftp_attributes a = sftp_readdir(m_sftp, dir);
        if (!a) {
            break;
        }
        const char* rawName = a->name ? a->name : "";
        if (*rawName && qstrcmp(rawName, ".") != 0) {
            FileRow row;
            row.name = QString::fromUtf8(rawName);
            if (qstrcmp(rawName, "..") == 0) {
                row.kind = ItemKind::Parent;
            } else {
                const char* longName = a->longname ? a->longname : "";
                const int longLength = int(qstrlen(longName));
                if (longLength > 0) {
                    row.kind = longName[0] == 'd' ? ItemKind::Folder : ItemKind::File;
                    row.rights = rights.get(longName + qMin(1, longLength), qMin(9, qMax(0, longLength - 1)));
                } else {
                    // Servers that send no long name: the type and mode bits tell the same.
                    row.kind = a->type == SSH_FILEXFER_TYPE_DIRECTORY ? ItemKind::Folder : ItemKind::File;
                    row.rights = rightsFromMode(a->permissions);
                }
                row.size = row.kind == ItemKind::File && (a->flags & SSH_FILEXFER_ATTR_SIZE) ? qint64(a->size) : 0;
                row.modified = (a->flags & SSH_FILEXFER_ATTR_ACMODTIME) ? qint64(a->mtime) : 0;
                row.usable = usableName(rawName, row.name);
            }
            rows.append(std::move(row));
        }
        sftp_attributes_free(a);
        if (count % 128 == 0 && m_control->stopped(request)) {
            stopped = true;
            break;
        }
    }
    const bool complete = !stopped && sftp_dir_eof(dir);
    const QString error = complete || stopped ? QString() : sftpError();
    sftp_closedir(dir);
    if (stopped) {
        return Result::failure(tr("Cancelled"));
    }
    if (!complete) {
        return Result::failure(error);
    }
    FileRules::sortRows(rows);
    out.rows = std::move(rows);
    return Result::success();
}

void SftpWorker::restartSftp(quint64 request) {
    done(request, startSftp());
}

void SftpWorker::closeSftp(quint64 request) {
    freeSftp();
    done(request, Result::success());
}

void SftpWorker::closeAll(quint64 request) {
    freeSession();
    done(request, Result::success());
}

std::unique_ptr<SftpTransfer> SftpWorker::makeTransfer(quint64 request) {
    SftpTransfer::Hooks hooks;
    hooks.stopped = [this, request] { return m_control->stopped(request); };
    hooks.progress = [this, request](const TransferStep& s) { emit step(request, s); };
    hooks.ask = [this, request](TransferAsk kind, const QString& text) {
        m_control->beginQuestion();
        emit question(request, int(kind), text);
        return m_control->waitForValue(kind == TransferAsk::Error ? AnswerOk : AnswerCancel);
    };
    hooks.log = [this, request](const QString& line) { emit logLine(request, line); };
    auto transfer = std::make_unique<SftpTransfer>(m_session, m_sftp, m_target.timeoutSeconds, m_target.lanes, hooks);
    transfer->setListingFilter(m_filter);
    return transfer;
}

void SftpWorker::transfer(quint64 request, const TransferJob& job) {
    if (!m_sftp) {
        done(request, Result::failure(tr("Not connected")));
        return;
    }
    TransferOutcome outcome = makeTransfer(request)->run(job);
    emit transferEnded(request, outcome);
    done(request, outcome.kind == TransferOutcome::Failed ? Result::failure(outcome.error) : Result::success());
}

void SftpWorker::removeRows(quint64 request, const QString& folder, const QList<FileRow>& rows) {
    if (!m_sftp) {
        done(request, Result::failure(tr("Not connected")));
        return;
    }
    TransferOutcome outcome = makeTransfer(request)->remove(folder, rows);
    emit transferEnded(request, outcome);
    done(request, outcome.kind == TransferOutcome::Failed ? Result::failure(outcome.error) : Result::success());
}

void SftpWorker::readFile(quint64 request, const QString& path) {
    if (!m_sftp) {
        done(request, Result::failure(tr("Not connected")));
        return;
    }
    QByteArray bytes;
    const Result r = makeTransfer(request)->readWhole(path.toUtf8(), bytes);
    if (r) {
        emit fileRead(request, bytes);
    }
    done(request, r);
}

void SftpWorker::rename(quint64 request, const QString& from, const QString& to) {
    if (!m_sftp) {
        done(request, Result::failure(tr("Not connected")));
        return;
    }
    const bool ok = sftp_rename(m_sftp, from.toUtf8().constData(), to.toUtf8().constData()) == SSH_OK;
    done(request, ok ? Result::success() : Result::failure(sftpError()));
}

void SftpWorker::makeDir(quint64 request, const QString& path) {
    if (!m_sftp) {
        done(request, Result::failure(tr("Not connected")));
        return;
    }
    const bool ok = sftp_mkdir(m_sftp, path.toUtf8().constData(), 0700) == SSH_OK;
    done(request, ok ? Result::success() : Result::failure(sftpError()));
}

void SftpWorker::search(quint64 request, const QString& folder, const QList<FileRow>& rows, const QString& pattern,
                        bool subDirs) {
    if (!m_sftp) {
        done(request, Result::failure(tr("Not connected")));
        return;
    }
    QList<SearchHit> hits;
    const Result r = makeTransfer(request)->searchRows(folder, rows, SearchPattern(pattern), subDirs, hits);
    if (r) {
        emit searched(request, hits);
    }
    done(request, r);
}

void SftpWorker::count(quint64 request, const QString& folder, const QList<FileRow>& rows) {
    if (!m_sftp) {
        done(request, Result::failure(tr("Not connected")));
        return;
    }
    PropertyCounts counts;
    const Result r = makeTransfer(request)->countRows(folder, rows, counts);
    if (r) {
        emit counted(request, counts);
    }
    done(request, r);
}

void SftpWorker::removeItem(quint64 request, const QString& folder, const FileRow& row) {
    if (!m_sftp) {
        done(request, Result::failure(tr("Not connected")));
        return;
    }
    done(request, makeTransfer(request)->removeItem(folder, row));
}

void SftpWorker::shutdown() {
    freeSession();
    QThread::currentThread()->quit();
}
