#include "SshdServer.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "TempFolder.h"

namespace {

const char* const kSshd = "/usr/sbin/sshd";

QString tempTemplate() {
    QString base = qEnvironmentVariable("TARNWICK_TEST_TMP");
    if (base.isEmpty())
        base = QDir::tempPath();
    QDir().mkpath(base);
    return base + QStringLiteral("/sshd-XXXXXX");
}

int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool generateKey(const QString& file, const QStringList& type) {
    if (QFile::exists(file))
        return true;
    QByteArray out;
    QStringList args{QStringLiteral("-q"), QStringLiteral("-N"), QString(), QStringLiteral("-f"), file};
    args = type + args;
    return runProgram(QStringLiteral("ssh-keygen"), args, {}, &out) == 0;
}

}  // namespace

QString SshdServer::userName() {
    const QString v = qEnvironmentVariable("TARNWICK_TEST_SSH_USER");
    return v.isEmpty() ? QStringLiteral("tarnwicktest") : v;
}

QString SshdServer::passwordFile() {
    return QStringLiteral("/etc/tarnwick-test/ssh-password");
}

QString SshdServer::password() {
    const QString v = qEnvironmentVariable("TARNWICK_TEST_SSH_PASSWORD");
    if (!v.isEmpty())
        return v;
    QFile f(passwordFile());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

QString SshdServer::unavailableReason() {
    if (!QFileInfo(QString::fromLatin1(kSshd)).isExecutable()) {
        return QStringLiteral("OpenSSH sshd is not installed (scripts/install-deps.sh installs it)");
    }
    if (::geteuid() != 0) {
        return QStringLiteral("the test sshd needs root for password logins; run ./test as root");
    }
    QByteArray out;
    if (runProgram(QStringLiteral("id"), {userName()}, {}, &out) != 0) {
        return QStringLiteral("test user '%1' is missing; scripts/test-setup.sh creates it").arg(userName());
    }
    if (password().isEmpty()) {
        return QStringLiteral("the test user's password (%1) is missing; scripts/test-setup.sh makes it")
            .arg(passwordFile());
    }
    return QString();
}

SshdServer::SshdServer() : m_dir(tempTemplate()) {
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
}

SshdServer::~SshdServer() {
    stop();
}

QString SshdServer::hostKeyFile(bool otherKey) const {
    return m_dir.filePath(otherKey ? QStringLiteral("host_ed25519") : QStringLiteral("host_rsa"));
}

QString SshdServer::start(bool otherKey, const QString& extraConfig) {
    stop();
    if (const QString why = unavailableReason(); !why.isEmpty())
        return why;
    if (!m_dir.isValid())
        return QStringLiteral("cannot create a folder for sshd");
    if (!generateKey(hostKeyFile(false),
                     {QStringLiteral("-t"), QStringLiteral("rsa"), QStringLiteral("-b"), QStringLiteral("2048")}) ||
        !generateKey(hostKeyFile(true), {QStringLiteral("-t"), QStringLiteral("ed25519")})) {
        return QStringLiteral("ssh-keygen failed");
    }
    QDir().mkpath(QStringLiteral("/run/sshd"));
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = m_port ? m_port : freePort();
        const QString config = m_dir.filePath(QStringLiteral("sshd_config"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write sshd_config");
        auto yesNo = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
        QString authorizedKeys = QStringLiteral("none");
        if (!m_logins.authorizedKeys.isEmpty()) {
            // sshd reads it as the test user: a folder of its own that the user may enter.
            const QString folder = m_dir.filePath(QStringLiteral("keys"));
            QDir().mkpath(folder);
            authorizedKeys = folder + QStringLiteral("/authorized_keys");
            QFile keys(authorizedKeys);
            if (!keys.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return QStringLiteral("cannot write authorized_keys");
            keys.write(m_logins.authorizedKeys);
            keys.close();
            QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                    QFileDevice::ExeOther);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ExeGroup | QFileDevice::ExeOther);
            keys.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther);
        }
        QString text = QStringLiteral(
                                 "Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3\nUsePAM %5\n"
                                 "PasswordAuthentication %6\nKbdInteractiveAuthentication %5\n"
                                 "PubkeyAuthentication %7\nPermitRootLogin no\nAllowUsers %4\n"
                                 "AllowTcpForwarding yes\nPermitOpen any\nStrictModes no\n"
                                 "AuthorizedKeysFile %8\nMaxStartups 200\nMaxSessions 1000\n"
                                 "LoginGraceTime 30\nLogLevel %9\nSubsystem sftp internal-sftp\n")
                                 .arg(QString::number(port), hostKeyFile(otherKey),
                                      m_dir.filePath(QStringLiteral("sshd.pid")), userName(),
                                      yesNo(m_logins.keyboardInteractive), yesNo(m_logins.password),
                                      yesNo(!m_logins.authorizedKeys.isEmpty()), authorizedKeys, m_logLevel);
        if (!extraConfig.isEmpty())
            text += extraConfig + QLatin1Char('\n');
        f.write(text.toUtf8());
        f.write(m_extraConfig.toUtf8() + '\n');
        f.close();
        QStringList args{QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config};
        if (m_logLevel != QStringLiteral("ERROR"))
            args.replace(1, QStringLiteral("-E") + m_dir.filePath(QStringLiteral("sshd.log")));
        m_process.start(QString::fromLatin1(kSshd), args);
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("sshd does not start");
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (probe.waitForConnected(500)) {
                // Wait for the banner: sshd answers once it is ready.
                if (probe.waitForReadyRead(2000) && probe.readAll().startsWith("SSH-")) {
                    m_port = port;
                    return QString();
                }
            }
            QThread::msleep(50);
        }
        stop();
        if (m_port)
            break;  // a fixed port (restart) that does not come up
    }
    return QStringLiteral("sshd did not come up");
}

QString SshdServer::log() const {
    QFile file(m_dir.filePath(QStringLiteral("sshd.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<qint64> SshdServer::descendants(qint64 root) const {
    QHash<qint64, qint64> parentOf;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parentOf.insert(pid, fields.at(1).toLongLong());
    }
    QList<qint64> found;
    QList<qint64> level{root ? root : m_process.processId()};
    while (!level.isEmpty()) {
        QList<qint64> next;
        for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
            if (level.contains(it.value()))
                next << it.key();
        }
        found = next + found;
        level = next;
    }
    return found;
}

void SshdServer::killNewestConnection() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // sshd's own children, one per connection: the newest started last (process numbers wrap around).
    qint64 newest = 0;
    qint64 newestStart = -1;
    for (const qint64 pid : descendants()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // After the name: state, parent, ... and the start time, the 20th field from there.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 19 && fields.at(1).toLongLong() == m_process.processId()) {
            const qint64 started = fields.at(19).toLongLong();
            if (started > newestStart || (started == newestStart && pid > newest)) {
                newest = pid;
                newestStart = started;
            }
        }
    }
    if (!newest)
        return;
    const QList<qint64> tree = descendants(newest) << newest;
    for (const qint64 pid : tree)
        ::kill(pid_t(pid), SIGKILL);
}

void SshdServer::signalSessions(int signal) {
    if (m_process.state() == QProcess::NotRunning)
        return;
    for (const qint64 pid : descendants()) {
        ::kill(pid_t(pid), signal);
    }
}

namespace {

// Waits (at most a second) until every process of the list is stopped, a zombie or gone.
void waitUntilStopped(const QList<qint64>& pids) {
    const QDeadlineTimer deadline(1000);
    for (const qint64 pid : pids) {
        while (!deadline.hasExpired()) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                break;
            const QByteArray text = stat.readAll();
            const QByteArray state = text.mid(text.lastIndexOf(')') + 2, 1);
            if (state == "T" || state == "t" || state == "Z" || state == "X")
                break;
            QThread::usleep(200);
        }
    }
}

}  // namespace

void SshdServer::kill() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Freeze sshd and every process it forked before killing any of them: a process that forks while it is
    // being frozen shows its child in the next listing, and a frozen process can neither fork nor lose a
    // child to init, so no session escapes the kill and keeps serving. SIGSTOP takes effect some time after
    // kill() returns (a process inside fork() finishes it first), so each listing waits until the processes
    // frozen so far have really stopped.
    QList<qint64> frozen{m_process.processId()};
    ::kill(pid_t(frozen.first()), SIGSTOP);
    waitUntilStopped(frozen);
    for (int round = 0; round < 50; ++round) {
        bool grown = false;
        for (const qint64 pid : descendants()) {
            if (!frozen.contains(pid)) {
                ::kill(pid_t(pid), SIGSTOP);
                frozen << pid;
                grown = true;
            }
        }
        if (!grown)
            break;
        waitUntilStopped(frozen);
    }
    for (const qint64 pid : frozen)
        ::kill(pid_t(pid), SIGKILL);
    m_process.waitForFinished(5000);
}

void SshdServer::stop() {
    // sshd leaves the sessions it forked running when it stops; end them too, as a server that goes away
    // would, and before returning: a session told to end may otherwise still carry one more connection.
    kill();
}
