#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "Result.h"
#include "TempFolder.h"

class DataPacket;
class SqlDatabase;

// One tunnel row for building test databases; ID 0 lets the table choose.
struct TestTunnel {
    TestTunnel(qint64 id_, const QString& name_, const QVariant& enable_ = 1, const QString& remark_ = QString())
        : id(id_), name(name_), enable(enable_), remark(remark_) {}
    qint64 id = 0;
    QString name;
    QVariant enable;
    QString remark;
};
struct TestLogin {
    qint64 tunnelId = 0;
    QString user;
};

// A server home folder: INI file, database file, the two logs.
class ServerHome {
public:
    static const QString kPassword;  // the database password (the default setting)
    static const QString kUser;      // servconfig user and password of the default database
    static const QString kPass;

    ServerHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.file(name); }
    QString database() const { return file(QStringLiteral("data/tarnwick.abs")); }
    QString fileLog() const;
    QString systemLog() const;

    void writeIni(const QString& text);
    // A standard INI for the port (PATH = database(), loopback only) plus extra [SERVER] lines.
    void writeStandardIni(int port, const QString& extraServerLines = QString());

    // Creates a database file of our schema with a servconfig row and the given rows.
    static void createDatabase(const QString& fileName, const QString& user, const QString& pass,
                               const QList<TestTunnel>& tunnels = {}, const QList<TestLogin>& logins = {},
                               const QString& password = kPassword);
    static QStringList tunnelNames(const QString& fileName);
    static QList<QPair<qint64, QString>> logins(const QString& fileName);  // (TUNNELID, TUser) by ID

private:
    TempFolder m_dir;
};

// The real TarnwickServer process with TARNWICKSERVER_HOME set to a home folder.
class ServerProcess {
public:
    explicit ServerProcess(const ServerHome& home) : m_home(home) {}
    ~ServerProcess();

    // Starts the process and waits until it listens or exits. True when it listens.
    bool start();
    // Waits for the process to end; its exit code (-1 if it did not end in time or crashed).
    int waitForExit(int timeoutMs = 30000);
    void signal(int signo);
    void kill();
    qint64 pid() const;

private:
    const ServerHome& m_home;
    std::unique_ptr<QProcess> m_process;
};

// A free TCP port on 127.0.0.1.
int freePort();
// Whether something accepts TCP connections on 127.0.0.1:port right now.
bool canConnect(int port);
// Waits (bounded) until the file holds the text; true when it does.
bool waitForText(const QString& fileName, const QString& text, int timeoutMs = 20000);
QString readText(const QString& fileName);

// One raw TCP connection to 127.0.0.1 (from a chosen local address of 127/8 if given), for requests no
// ordinary client would send.
class RawConnection {
public:
    explicit RawConnection(int port, const char* fromAddress = nullptr);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool send(const QByteArray& bytes);
    void halfClose();
    // Reads until the peer closes or timeoutMs passes; what arrived.
    QByteArray readAll(int timeoutMs);
    // Reads one HTTP answer (headers and a Content-Length body); its status, 0 when none came in time.
    int readAnswer(int timeoutMs, QByteArray* body = nullptr);
    // Whether the peer closed (or reset) the connection within timeoutMs.
    bool closedByPeer(int timeoutMs);
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    QByteArray m_pending;
};
// "Basic ..." for the standard test login.
QByteArray basicAuthorization(const QString& user, const QString& pass);

// A small client of the server link: one POST per call with Basic credentials.
class ServerClient {
public:
    ServerClient(int port, const QString& user = QString(), const QString& pass = QString());

    struct Answer {
        int status = 0;  // HTTP status, 0 when the call failed on the wire
        QByteArray body;
        QString text() const { return QString::fromUtf8(body); }
    };
    Answer call(const QString& method, const QByteArray& body = QByteArray(),
                const char* contentType = "application/octet-stream") const;

    // PutTunnelsTLogins with two packets.
    Answer putTunnels(const DataPacket& tunnels, const DataPacket& logins) const;
    // GetTunnelsTLogins; the result text, and the packets when present.
    Result getTunnels(QString& result, DataPacket& tunnels, DataPacket& logins) const;

private:
    int m_port;
    QString m_user;
    QString m_pass;
};
