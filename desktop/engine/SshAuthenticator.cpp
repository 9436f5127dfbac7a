#include "SshAuthenticator.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cstring>

namespace {

// Passphrases given during this run, by key file. Never written anywhere.
QMutex g_passphraseLock;
QHash<QString, QByteArray> g_passphrases;

QByteArray cachedPassphrase(const QString& file) {
    QMutexLocker lock(&g_passphraseLock);
    return g_passphrases.value(file);
}

void keepPassphrase(const QString& file, const QByteArray& passphrase) {
    QMutexLocker lock(&g_passphraseLock);
    if (passphrase.isEmpty()) {
        g_passphrases.remove(file);
    } else {
        g_passphrases.insert(file, passphrase);
    }
}

// Asked by libssh while it reads an encrypted key.
struct KeyRead {
    const SshAuthPrompts* prompts = nullptr;
    QString file;
    bool again = false;
    bool asked = false;
    bool cancelled = false;
    QByteArray passphrase;
};

int askPassphrase(const char*, char* buf, size_t len, int, int, void* userdata) {
    auto* read = static_cast<KeyRead*>(userdata);
    read->asked = true;
    QString answer;
    if (!read->prompts->passphrase || !read->prompts->passphrase(read->file, read->again, answer)) {
        read->cancelled = true;
        return -1;
    }
    read->passphrase = answer.toUtf8();
    if (size_t(read->passphrase.size()) >= len) {
        return -1;
    }
    std::memcpy(buf, read->passphrase.constData(), size_t(read->passphrase.size()) + 1);
    return 0;
}

QString octal(QFileDevice::Permissions p) {
    int mode = 0;
    const QFileDevice::Permission bits[9] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
                                             QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                             QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
    for (int i = 0; i < 9; ++i) {
        if (p & bits[i]) {
            mode |= 1 << (8 - i);
        }
    }
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

}  // namespace

SshAuthenticator::SshAuthenticator(ssh_session session, const SshLogin& credentials,
                                   const SshAuthPrompts& prompts)
    : m_session(session), m_credentials(credentials), m_prompts(prompts) {}

bool SshAuthenticator::agentAvailable() {
    const QString socket = qEnvironmentVariable("SSH_AUTH_SOCK");
    return !socket.isEmpty() && QFileInfo::exists(socket);
}

Result SshAuthenticator::checkKeyFile(const QString& keyFile) {
    const QFileInfo info(keyFile);
    if (!info.isFile()) {
        return Result::failure(tr("Key file %1 not found.").arg(keyFile));
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.permissions() & others) {
        return Result::failure(tr("Permissions %1 for '%2' are too open.\nIt is required that your private key "
                                  "files are NOT accessible by others.\nThis private key will be ignored.")
                                   .arg(octal(info.permissions()), keyFile));
    }
    return Result::success();
}

void SshAuthenticator::forgetPassphrases() {
    QMutexLocker lock(&g_passphraseLock);
    g_passphrases.clear();
}

QString SshAuthenticator::methodNames(int methods) {
    QStringList names;
    if (methods & SSH_AUTH_METHOD_PUBLICKEY)
        names << QStringLiteral("publickey");
    if (methods & SSH_AUTH_METHOD_PASSWORD)
        names << QStringLiteral("password");
    if (methods & SSH_AUTH_METHOD_INTERACTIVE)
        names << QStringLiteral("keyboard-interactive");
    if (methods & SSH_AUTH_METHOD_HOSTBASED)
        names << QStringLiteral("hostbased");
    return names.isEmpty() ? tr("none") : names.join(QStringLiteral(", "));
}

int SshAuthenticator::drive(const std::function<int()>& call, Result& failure) {
    int rc = SSH_AUTH_AGAIN;
    while ((rc = call()) == SSH_AUTH_AGAIN) {
        if (!m_wait) {
            break;
        }
        failure = m_wait();
        if (!failure) {
            return SSH_AUTH_ERROR;
        }
    }
    return rc;
}

Result SshAuthenticator::authenticate() {
    Result waited = Result::success();
    int rc = drive([this] { return ssh_userauth_none(m_session, nullptr); }, waited);
    if (!waited) {
        return waited;
    }
    if (rc == SSH_AUTH_SUCCESS) {
        return Result::success();
    }
    if (rc == SSH_AUTH_ERROR) {
        const QString text = QString::fromUtf8(ssh_get_error(m_session)).trimmed();
        return Result::failure(text.isEmpty() ? tr("Authentication failed") : text);
    }
    const int offered = ssh_userauth_list(m_session, nullptr);
    using Method = Result (SshAuthenticator::*)(bool&);
    const struct {
        int method;
        Method attempt;
    } order[] = {{SSH_AUTH_METHOD_PUBLICKEY, &SshAuthenticator::tryAgent},
                 {SSH_AUTH_METHOD_PUBLICKEY, &SshAuthenticator::tryKeyFile},
                 {SSH_AUTH_METHOD_PASSWORD, &SshAuthenticator::tryPassword},
                 {SSH_AUTH_METHOD_INTERACTIVE, &SshAuthenticator::tryInteractive}};
    for (const auto& step : order) {
        if (!(offered & step.method)) {
            continue;
        }
        bool ok = false;
        const Result attempt = (this->*step.attempt)(ok);
        if (!attempt) {
            return attempt;  // cancelled, timed out or the connection broke
        }
        if (ok) {
            return Result::success();
        }
    }
    return failedText(offered);
}

Result SshAuthenticator::failedText(int offered) const {
    QString text = tr("Authentication failed. Methods tried: %1. Methods the server accepts: %2.")
                       .arg(m_tried.isEmpty() ? tr("none") : m_tried.join(QStringLiteral(", ")), methodNames(offered));
    // The library's own words on the last refusal come first, as they did for the password alone.
    const QString library = QString::fromUtf8(ssh_get_error(m_session)).trimmed();
    if (!m_tried.isEmpty() && !library.isEmpty()) {
        text = library + QLatin1Char('\n') + text;
    }
    for (const QString& reason : m_reasons) {
        text += QLatin1Char('\n') + reason;
    }
    return Result::failure(text);
}

// A refusal by the server is not an error; a broken connection is.
static Result afterAttempt(ssh_session session, int rc) {
    if (rc == SSH_AUTH_ERROR && !ssh_is_connected(session)) {
        const QString text = QString::fromUtf8(ssh_get_error(session)).trimmed();
        return Result::failure(text.isEmpty() ? SshAuthenticator::tr("Connection lost") : text);
    }
    return Result::success();
}

Result SshAuthenticator::tryAgent(bool& ok) {
    if (!agentAvailable()) {
        return Result::success();
    }
    m_tried << tr("agent");
    Result waited = Result::success();
    const int rc = drive([this] { return ssh_userauth_agent(m_session, nullptr); }, waited);
    if (!waited) {
        return waited;
    }
    ok = rc == SSH_AUTH_SUCCESS;
    return afterAttempt(m_session, rc);
}

Result SshAuthenticator::tryKeyFile(bool& ok) {
    const QString file = m_credentials.keyFile.trimmed();
    if (file.isEmpty()) {
        return Result::success();
    }
    m_tried << tr("key file");
    if (const Result usable = checkKeyFile(file); !usable) {
        m_reasons << usable.error();
        return Result::success();
    }
    ssh_key key = nullptr;
    bool again = false;
    for (int attempt = 0; attempt < 3 && !key; ++attempt) {
        const QByteArray cached = cachedPassphrase(file);
        KeyRead read;
        read.prompts = &m_prompts;
        read.file = file;
        read.again = again;
        const QByteArray name = QFile::encodeName(file);
        const int rc = ssh_pki_import_privkey_file(name.constData(), cached.isEmpty() ? nullptr : cached.constData(),
                                                   askPassphrase, &read, &key);
        if (rc == SSH_OK && key) {
            if (read.asked) {
                keepPassphrase(file, read.passphrase);
            }
            break;
        }
        key = nullptr;
        if (!cached.isEmpty()) {
            keepPassphrase(file, {});  // no longer right: ask
            again = true;
            continue;
        }
        if (read.cancelled) {
            m_reasons << tr("No passphrase given for key file %1.").arg(file);
            return Result::success();
        }
        if (!read.asked) {
            m_reasons << tr("Cannot read key file %1.").arg(file);
            return Result::success();
        }
        again = true;
    }
    if (!key) {
        m_reasons << tr("Wrong passphrase for key file %1.").arg(file);
        return Result::success();
    }
    Result waited = Result::success();
    const int rc = drive([this, key] { return ssh_userauth_publickey(m_session, nullptr, key); }, waited);
    ssh_key_free(key);
    if (!waited) {
        return waited;
    }
    ok = rc == SSH_AUTH_SUCCESS;
    if (!ok) {
        m_reasons << tr("The server refused key file %1.").arg(file);
    }
    return afterAttempt(m_session, rc);
}

Result SshAuthenticator::tryPassword(bool& ok) {
    if (m_credentials.password.isEmpty()) {
        return Result::success();
    }
    m_tried << tr("password");
    const QByteArray password = m_credentials.password.toUtf8();
    Result waited = Result::success();
    const int rc = drive([this, &password] { return ssh_userauth_password(m_session, nullptr, password.constData()); },
                         waited);
    if (!waited) {
        return waited;
    }
    ok = rc == SSH_AUTH_SUCCESS;
    return afterAttempt(m_session, rc);
}

Result SshAuthenticator::tryInteractive(bool& ok) {
    if (!m_prompts.interactive) {
        return Result::success();
    }
    m_tried << QStringLiteral("keyboard-interactive");
    Result waited = Result::success();
    auto round = [this] { return ssh_userauth_kbdint(m_session, nullptr, nullptr); };
    int rc = drive(round, waited);
    // Servers may send any number of rounds (PAM ends with one without questions); a bound keeps a
    // misbehaving server from asking for ever.
    for (int rounds = 0; waited && rc == SSH_AUTH_INFO && rounds < 32; ++rounds) {
        SshQuestions asked;
        asked.name = QString::fromUtf8(ssh_userauth_kbdint_getname(m_session));
        asked.instruction = QString::fromUtf8(ssh_userauth_kbdint_getinstruction(m_session));
        const int count = ssh_userauth_kbdint_getnprompts(m_session);
        for (int i = 0; i < count; ++i) {
            char echo = 0;
            const char* text = ssh_userauth_kbdint_getprompt(m_session, unsigned(i), &echo);
            asked.questions.append({QString::fromUtf8(text), echo != 0});
        }
        if (count > 0) {
            QStringList answers;
            if (!m_prompts.interactive(asked, answers)) {
                // The last method there is: the log-in ends here, saying why.
                return Result::failure(tr("Log-in cancelled: the server's questions were not answered."));
            }
            for (int i = 0; i < count; ++i) {
                const QByteArray answer = answers.value(i).toUtf8();
                ssh_userauth_kbdint_setanswer(m_session, unsigned(i), answer.constData());
            }
        }
        rc = drive(round, waited);
    }
    if (!waited) {
        return waited;
    }
    ok = rc == SSH_AUTH_SUCCESS;
    return afterAttempt(m_session, rc);
}
