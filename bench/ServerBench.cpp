// Put and get of 10,000 tunnels with 50,000 logins through a real TarnwickServer, next to a plain bulk
// insert of the same rows into the same kind of file. Prints one line per figure.
#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cstdio>

#include "DataPacket.h"
#include "PacketEnvelope.h"
#include "Schema.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"
#include "StoreSql.h"
#include "TunnelMerge.h"

namespace {

const QString kPassword = QStringLiteral("Harbonix2461");
const QString kUser = QStringLiteral("bench");
const QString kPass = QStringLiteral("bench-pass");
constexpr int kTunnels = 10000;
constexpr int kLoginsPerTunnel = 5;

[[noreturn]] void die(const QString& text) {
    QTextStream(stderr) << "server bench: " << text << Qt::endl;
    std::exit(1);
}

void check(const Result& r, const char* what) {
    if (!r) {
        die(QStringLiteral("%1: %2").arg(QString::fromLatin1(what), r.error()));
    }
}

// Peak resident memory of a process in KiB (VmHWM), and its reset.
qint64 peakKiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}
void resetPeak(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (f.open(QIODevice::WriteOnly)) {
        f.write("5");
    }
}

// The anchor: a new encrypted file of our schema filled in one transaction.
void bulkInsert(const QString& fileName) {
    QFile::remove(fileName);
    SqlDatabase db;
    check(db.open(fileName, kPassword), "open");
    check(Schema::createMainTables(db), "schema");
    check(Schema::createCommonTables(db), "schema");
    SqlTransaction tx(db);
    check(tx.begun(), "begin");
    SqlStatement conf(db, QStringLiteral("insert into servconfig (HOST, PORT, USER, PASS, PINCODE) values "
                                         "('127.0.0.1', 21200, :U, :P, '1234')"));
    check(conf.bind(QStringLiteral("U"), kUser), "bind");
    check(conf.bind(QStringLiteral("P"), kPass), "bind");
    check(conf.exec(), "servconfig");
    SqlStatement tunnel(db, StoreSql::Ins_tarnwick);
    SqlStatement login(db, StoreSql::INSTLogins);
    for (int i = 1; i <= kTunnels; ++i) {
        check(tunnel.bind(QStringLiteral("TunnelName"), QStringLiteral("tunnel %1").arg(i)), "bind");
        check(tunnel.bind(QStringLiteral("LocalPort"), 10000 + i % 50000), "bind");
        check(tunnel.bind(QStringLiteral("SSHHost"), QStringLiteral("ssh%1.example.net").arg(i)), "bind");
        check(tunnel.bind(QStringLiteral("RemoteMAC"), QStringLiteral("00:11:22:33:44:55")), "bind");
        check(tunnel.bind(QStringLiteral("SSHPort"), 22), "bind");
        check(tunnel.bind(QStringLiteral("SSHUser"), QStringLiteral("user%1").arg(i)), "bind");
        check(tunnel.bind(QStringLiteral("SSHPassword"), QStringLiteral("password-%1").arg(i)), "bind");
        check(tunnel.bind(QStringLiteral("RemoteHost"), QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250)),
              "bind");
        check(tunnel.bind(QStringLiteral("RemotePort"), 5432), "bind");
        check(tunnel.bind(QStringLiteral("Enable"), i % 2), "bind");
        check(tunnel.bind(QStringLiteral("Remark"), QStringLiteral("remark of tunnel %1").arg(i)), "bind");
        check(tunnel.exec(), "insert tunnel");
        const qint64 id = db.lastInsertId();
        for (int j = 0; j < kLoginsPerTunnel; ++j) {
            check(login.bind(QStringLiteral("TUNNELID"), id), "bind");
            check(login.bind(QStringLiteral("TUser"), QStringLiteral("login%1-%2").arg(i).arg(j)), "bind");
            check(login.bind(QStringLiteral("TPassword"), QStringLiteral("secret%1").arg(j)), "bind");
            check(login.bind(QStringLiteral("Remark"), QStringLiteral("extra login")), "bind");
            check(login.exec(), "insert login");
        }
    }
    tunnel.finalize();
    login.finalize();
    check(tx.commit(), "commit");
}

struct Figure {
    double seconds = 0;
    double mib = 0;
};

httplib::Result post(int port, const std::string& method, const QByteArray& body) {
    httplib::Client client("127.0.0.1", port);
    client.set_basic_auth(kUser.toStdString(), kPass.toStdString());
    client.set_read_timeout(600, 0);
    client.set_write_timeout(600, 0);
    return client.Post(("/TServerMethodsTarnwick/" + method).c_str(), body.constData(), size_t(body.size()),
                       "application/octet-stream");
}

void line(const char* name, const Figure& server, const Figure& anchor) {
    std::printf("%s: tarnwick %.2f s, bulk insert %.2f s, ratio %.2f\n", name, server.seconds, anchor.seconds,
                server.seconds / anchor.seconds);
    std::printf("%s_peak_memory: tarnwick %.1f MiB, bulk insert %.1f MiB, ratio %.2f\n", name, server.mib, anchor.mib,
                server.mib / anchor.mib);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Child mode: the anchor in a process of its own, so that its peak memory is its own.
    if (argc == 3 && QByteArray(argv[1]) == "--bulk-insert") {
        QElapsedTimer t;
        t.start();
        bulkInsert(QString::fromLocal8Bit(argv[2]));
        std::printf("%f %lld\n", t.nsecsElapsed() / 1e9, peakKiB(QCoreApplication::applicationPid()));
        return 0;
    }
    if (argc != 2) {
        die(QStringLiteral("usage: server_bench PATH-OF-TarnwickServer"));
    }
    QTemporaryDir home;
    const QString clientFile = home.filePath(QStringLiteral("client.abs"));

    QProcess anchorRun;
    anchorRun.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--bulk-insert"), clientFile});
    if (!anchorRun.waitForFinished(600000) || anchorRun.exitCode() != 0) {
        die(QStringLiteral("bulk insert failed"));
    }
    const QList<QByteArray> parts = anchorRun.readAllStandardOutput().trimmed().split(' ');
    Figure anchor{parts.value(0).toDouble(), parts.value(1).toDouble() / 1024.0};

    QDir().mkpath(home.filePath(QStringLiteral("data")));
    const QString serverDb = home.filePath(QStringLiteral("data/tarnwick.abs"));
    QFile::copy(clientFile, serverDb);
    int port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    QFile ini(home.filePath(QStringLiteral("TarnwickServer.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[DATABASEPATH]\nPATH=%1\n[SERVER]\nDSPORT=%2\nBINDADDRESS=127.0.0.1\n")
                  .arg(serverDb)
                  .arg(port)
                  .toUtf8());
    ini.close();

    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARNWICKSERVER_HOME"), home.path());
    env.insert(QStringLiteral("TARNWICK_SYSLOG_FILE"), home.filePath(QStringLiteral("syslog.txt")));
    server.setProcessEnvironment(env);
    server.start(QString::fromLocal8Bit(argv[1]), {});
    if (!server.waitForStarted(10000)) {
        die(QStringLiteral("cannot start TarnwickServer"));
    }
    for (int i = 0; i < 1000; ++i) {
        QFile log(home.filePath(QStringLiteral("TarnwickServer.log")));
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("waiting for requests")) {
            break;
        }
        if (server.waitForFinished(10)) {
            die(QStringLiteral("TarnwickServer did not start"));
        }
    }
    const qint64 pid = server.processId();

    DataPacket tunnels;
    DataPacket logins;
    QByteArray envelope;
    {
        SqlDatabase db;
        check(db.open(clientFile, kPassword), "open client");
        check(TunnelMerge::readPackets(db, tunnels, logins), "packets");
        check(PacketEnvelope::build(QStringLiteral("PutTunnelsTLogins"), false, QString(),
                                    {{QStringLiteral("tarnwick"), &tunnels}, {QStringLiteral("passwords"), &logins}},
                                    envelope),
              "envelope");
    }
    QFile clientBytes(clientFile);
    clientBytes.open(QIODevice::ReadOnly);
    const QByteArray wholeFile = clientBytes.readAll();

    auto measure = [&](const std::string& method, const QByteArray& body, const char* expectAnswer) {
        // A put needs a fresh backup name: the stamp has two-second steps.
        QThread::msleep(2100);
        resetPeak(pid);
        QElapsedTimer t;
        t.start();
        httplib::Result res = post(port, method, body);
        Figure f{t.nsecsElapsed() / 1e9, peakKiB(pid) / 1024.0};
        if (!res || res->status != 200 || (expectAnswer && res->body != expectAnswer)) {
            die(QStringLiteral("%1 failed: %2")
                    .arg(QString::fromStdString(method),
                         res ? QString::fromStdString(res->body) : QStringLiteral("no answer")));
        }
        return f;
    };
    const Figure putTunnels = measure("PutTunnelsTLogins", envelope, "");
    const Figure getTunnels = measure("GetTunnelsTLogins", QByteArray(), nullptr);
    const Figure putDatabase = measure("PutDatabase", wholeFile, "");
    const Figure getDatabase = measure("GetDatabase", QByteArray(), nullptr);
    server.terminate();
    server.waitForFinished(30000);

    line("server_put_tunnels_10k_logins_50k", putTunnels, anchor);
    line("server_get_tunnels_10k_logins_50k", getTunnels, anchor);
    line("server_put_database_10k_50k", putDatabase, anchor);
    line("server_get_database_10k_50k", getDatabase, anchor);
    return 0;
}
