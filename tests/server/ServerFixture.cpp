#include "ServerFixture.h"

#include <httplib.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "DataPacket.h"
#include "PacketEnvelope.h"
#include "Schema.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoreSql.h"

const QString ServerHome::kPassword = QStringLiteral("Harbonix2461");
const QString ServerHome::kUser = QStringLiteral("replicator");
const QString ServerHome::kPass = QStringLiteral("s3cret pass");

ServerHome::ServerHome() {
    QDir().mkpath(file(QStringLiteral("data")));
}

QString ServerHome::fileLog() const {
    return file(QStringLiteral("TarnwickServer.log"));
}
QString ServerHome::systemLog() const {
    return file(QStringLiteral("syslog.txt"));
}

void ServerHome::writeIni(const QString& text) {
    QFile f(file(QStringLiteral("TarnwickServer.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qFatal("cannot write the INI file");
    }
    f.write(text.toUtf8());
}

void ServerHome::writeStandardIni(int port, const QString& extraServerLines) {
    writeIni(QStringLiteral("[DATABASEPATH]\r\nPATH=%1\r\n[SERVER]\r\nDSPORT=%2\r\nBINDADDRESS=127.0.0.1\r\n%3")
                 .arg(database())
                 .arg(port)
                 .arg(extraServerLines));
}

void ServerHome::createDatabase(const QString& fileName, const QString& user, const QString& pass,
                                const QList<TestTunnel>& tunnels, const QList<TestLogin>& logins,
                                const QString& password) {
    QFile::remove(fileName);
    SqlDatabase db;
    Result r = db.open(fileName, password);
    if (r) {
        r = Schema::createMainTables(db);
    }
    if (r) {
        r = Schema::createCommonTables(db);
    }
    if (r) {
        r = db.begin();
    }
    if (r) {
        SqlStatement q(db, QStringLiteral("insert into servconfig (HOST, PORT, USER, PASS, PINCODE) values "
                                          "('127.0.0.1', 21200, :USER, :PASS, '1234')"));
        r = q.bind(QStringLiteral("USER"), user);
        if (r) {
            r = q.bind(QStringLiteral("PASS"), pass);
        }
        if (r) {
            r = q.exec();
        }
    }
    for (const TestTunnel& t : tunnels) {
        if (!r) {
            break;
        }
        SqlStatement q(db, QStringLiteral("insert into tarnwick (ID, TunnelName, LocalPort, SSHHost, SSHPort, SSHUser, "
                                          "SSHPassword, RemoteHost, RemotePort, Enable, Remark, RemoteMAC) values "
                                          "(:ID, :N, 10022, 'ssh.example', 22, 'u', 'p', 'db.example', 5432, :E, "
                                          ":R, NULL)"));
        r = q.bind(QStringLiteral("ID"), t.id ? QVariant(t.id) : QVariant());
        if (r) {
            r = q.bind(QStringLiteral("N"), t.name);
        }
        if (r) {
            r = q.bind(QStringLiteral("E"), t.enable);
        }
        if (r) {
            r = q.bind(QStringLiteral("R"), t.remark);
        }
        if (r) {
            r = q.exec();
        }
    }
    for (const TestLogin& l : logins) {
        if (!r) {
            break;
        }
        SqlStatement q(db, StoreSql::INSTLogins);
        r = q.bind(QStringLiteral("TUNNELID"), l.tunnelId);
        if (r) {
            r = q.bind(QStringLiteral("TUser"), l.user);
        }
        if (r) {
            r = q.bind(QStringLiteral("TPassword"), QStringLiteral("pw"));
        }
        if (r) {
            r = q.bind(QStringLiteral("Remark"), QVariant());
        }
        if (r) {
            r = q.exec();
        }
    }
    if (r) {
        r = db.commit();
    }
    if (!r) {
        qFatal("cannot create the test database: %s", qPrintable(r.error()));
    }
}

QStringList ServerHome::tunnelNames(const QString& fileName) {
    SqlDatabase db;
    QStringList names;
    if (!db.open(fileName, kPassword, SqlDatabase::OpenMode::ReadOnly)) {
        return {QStringLiteral("<cannot open>")};
    }
    SqlStatement q(db, QStringLiteral("select TunnelName from tarnwick order by ID"));
    while (q.next()) {
        names << q.value(0).toString();
    }
    return names;
}

QList<QPair<qint64, QString>> ServerHome::logins(const QString& fileName) {
    SqlDatabase db;
    QList<QPair<qint64, QString>> out;
    if (db.open(fileName, kPassword, SqlDatabase::OpenMode::ReadOnly)) {
        SqlStatement q(db, QStringLiteral("select TUNNELID, TUser from TLogins order by ID"));
        while (q.next()) {
            out.append({q.value(0).toLongLong(), q.value(1).toString()});
        }
    }
    return out;
}

ServerProcess::~ServerProcess() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool ServerProcess::start() {
    // A restart finds the previous run's lines in the log: only what this run adds counts.
    const qsizetype logged = readText(m_home.fileLog()).size();
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARNWICKSERVER_HOME"), m_home.path());
    env.insert(QStringLiteral("TARNWICK_SYSLOG_FILE"), m_home.systemLog());
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral(TARNWICK_SERVER_BIN), {});
    if (!m_process->waitForStarted(10000)) {
        return false;
    }
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (readText(m_home.fileLog()).mid(logged).contains(QStringLiteral("waiting for requests on port"))) {
            return true;
        }
        if (m_process->waitForFinished(20)) {
            return false;
        }
    }
    return false;
}

int ServerProcess::waitForExit(int timeoutMs) {
    if (!m_process) {
        return -1;
    }
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs)) {
        return -1;
    }
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

void ServerProcess::signal(int signo) {
    if (m_process && m_process->processId() > 0) {
        ::kill(pid_t(m_process->processId()), signo);
    }
}

void ServerProcess::kill() {
    signal(SIGKILL);
    if (m_process) {
        m_process->waitForFinished(10000);
    }
}

qint64 ServerProcess::pid() const {
    return m_process ? m_process->processId() : 0;
}

int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        qFatal("no free port");
    }
    return probe.serverPort();
}

bool canConnect(int port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    return s.waitForConnected(2000);
}

QString readText(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool waitForText(const QString& fileName, const QString& text, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (readText(fileName).contains(text)) {
            return true;
        }
        QThread::msleep(5);
    }
    return false;
}

ServerClient::ServerClient(int port, const QString& user, const QString& pass)
    : m_port(port), m_user(user), m_pass(pass) {}

ServerClient::Answer ServerClient::call(const QString& method, const QByteArray& body, const char* contentType) const {
    httplib::Client client("127.0.0.1", m_port);
    client.set_connection_timeout(10, 0);
    client.set_read_timeout(60, 0);
    client.set_write_timeout(60, 0);
    if (!m_user.isNull()) {
        client.set_basic_auth(m_user.toStdString(), m_pass.toStdString());
    }
    const std::string path = "/TServerMethodsTarnwick/" + method.toStdString();
    httplib::Result res = client.Post(path, body.constData(), size_t(body.size()), contentType);
    Answer answer;
    if (res) {
        answer.status = res->status;
        answer.body = QByteArray::fromStdString(res->body);
    }
    return answer;
}

ServerClient::Answer ServerClient::putTunnels(const DataPacket& tunnels, const DataPacket& logins) const {
    QByteArray xml;
    Result r =
        PacketEnvelope::build(QStringLiteral("PutTunnelsTLogins"), false, QString(),
                              {{QStringLiteral("tarnwick"), &tunnels}, {QStringLiteral("passwords"), &logins}}, xml);
    if (!r) {
        return Answer{0, r.error().toUtf8()};
    }
    return call(QStringLiteral("PutTunnelsTLogins"), xml, "application/xml");
}

Result ServerClient::getTunnels(QString& result, DataPacket& tunnels, DataPacket& logins) const {
    const Answer a = call(QStringLiteral("GetTunnelsTLogins"));
    if (a.status != 200) {
        return Result::failure(QStringLiteral("HTTP %1: %2").arg(a.status).arg(a.text()));
    }
    PacketEnvelope::Parsed parsed;
    Result r = PacketEnvelope::parse(a.body, QStringLiteral("GetTunnelsTLogins"), parsed);
    if (!r) {
        return r;
    }
    result = parsed.result;
    tunnels = parsed.packets.value(QStringLiteral("tarnwick"));
    logins = parsed.packets.value(QStringLiteral("tlogins"));
    return Result::success();
}

RawConnection::RawConnection(int port, const char* fromAddress) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        return;
    }
    if (fromAddress) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, fromAddress, &local.sin_addr);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(quint16(port));
    inet_pton(AF_INET, "127.0.0.1", &peer.sin_addr);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RawConnection::~RawConnection() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool RawConnection::send(const QByteArray& bytes) {
    qsizetype done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return m_fd >= 0;
}

void RawConnection::halfClose() {
    if (m_fd >= 0) {
        ::shutdown(m_fd, SHUT_WR);
    }
}

QByteArray RawConnection::readAll(int timeoutMs) {
    QByteArray out = m_pending;
    m_pending.clear();
    QDeadlineTimer deadline(timeoutMs);
    while (m_fd >= 0 && !deadline.hasExpired()) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0) {
            continue;
        }
        char buf[65536];
        const ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
        if (n <= 0) {
            break;
        }
        out.append(buf, n);
    }
    return out;
}

int RawConnection::readAnswer(int timeoutMs, QByteArray* body) {
    QByteArray data = m_pending;
    m_pending.clear();
    QDeadlineTimer deadline(timeoutMs);
    while (m_fd >= 0 && !deadline.hasExpired()) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end >= 0) {
            const QByteArray head = data.left(end);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                if (line.toLower().startsWith("content-length:")) {
                    length = line.mid(15).trimmed().toLongLong();
                }
            }
            if (data.size() >= end + 4 + length) {
                if (body) {
                    *body = data.mid(end + 4, length);
                }
                m_pending = data.mid(end + 4 + length);
                const QList<QByteArray> words = head.left(head.indexOf('\r')).split(' ');
                return words.size() >= 2 ? words[1].toInt() : 0;
            }
        }
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0) {
            continue;
        }
        char buf[65536];
        const ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
        if (n <= 0) {
            break;
        }
        data.append(buf, n);
    }
    return 0;
}

bool RawConnection::closedByPeer(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (m_fd >= 0 && !deadline.hasExpired()) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0) {
            continue;
        }
        char buf[4096];
        const ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
        if (n <= 0) {
            return true;
        }
    }
    return false;
}

QByteArray basicAuthorization(const QString& user, const QString& pass) {
    return "Basic " + (user + QLatin1Char(':') + pass).toUtf8().toBase64();
}
