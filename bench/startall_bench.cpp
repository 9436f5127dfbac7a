// Start All benchmark helper (run by bench/tunnel_startall.sh):
//   startall_bench SSHPORT DESTPORT KEYFOLDER LOCALPORT...
// Start All of one tunnel per LOCALPORT (all through the sshd on 127.0.0.1:SSHPORT to 127.0.0.1:DESTPORT,
// user and password from TARNWICK_TEST_SSH_USER / TARNWICK_TEST_SSH_PASSWORD; the server's key is
// accepted when asked). Prints "started SECONDS listening N errors E": seconds from Start All until every
// local port listens (or 60 s), counted from the kernel's table of listening sockets.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>

#include <cstdio>

#include "HostKeyStore.h"
#include "TunnelController.h"
#include "TunnelUi.h"

namespace {

class BenchUi : public TunnelUi {
public:
    void log(const QString&) override {}
    void showError(const QString& text) override {
        ++errors;
        std::fprintf(stderr, "%s\n", qPrintable(text.section(QLatin1Char('\n'), 0, 0)));
    }
    void showInformation(const QString&) override {}
    bool confirmHostKey(const QString&) override { return true; }
    bool userPass(const TunnelRecord& record, QString& user, QString& password) override {
        user = record.SSHUser;
        password = record.SSHPassword;
        return true;
    }
    int errors = 0;
};

// How many of the ports have a listening socket on IPv4 (state 0A in /proc/net/tcp).
int listening(const QSet<int>& ports) {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) {
        return 0;
    }
    QSet<int> seen;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[3] == "0A") {
            const int port = fields[1].mid(fields[1].indexOf(':') + 1).toInt(nullptr, 16);
            if (ports.contains(port)) {
                seen.insert(port);
            }
        }
    }
    return int(seen.size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: startall_bench SSHPORT DESTPORT KEYFOLDER LOCALPORT...\n");
        return 2;
    }
    const QString user = qEnvironmentVariable("TARNWICK_TEST_SSH_USER");
    const QString password = qEnvironmentVariable("TARNWICK_TEST_SSH_PASSWORD");
    QList<TunnelRecord> rows;
    QSet<int> ports;
    for (int i = 4; i < args.size(); ++i) {
        TunnelRecord t;
        t.ID = i - 3;
        t.TunnelName = QStringLiteral("tunnel %1").arg(t.ID);
        t.LocalPort = args[i].toInt();
        t.SSHHost = QStringLiteral("127.0.0.1");
        t.SSHPort = args[1].toInt();
        t.SSHUser = user;
        t.SSHPassword = password;
        t.RemoteHost = QStringLiteral("127.0.0.1");
        t.RemotePort = args[2].toInt();
        rows.append(t);
        ports.insert(t.LocalPort);
    }
    HostKeyStore keys(args[3]);
    BenchUi ui;
    TunnelController controller(keys, ui);
    QElapsedTimer timer;
    timer.start();
    controller.StartAll(rows);
    int up = listening(ports);
    while (up < int(ports.size()) && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
        up = listening(ports);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("started %.3f listening %d errors %d\n", seconds, up, ui.errors);
    std::fflush(stdout);
    controller.StopAll();
    return 0;
}
