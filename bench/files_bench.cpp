// File manager benchmarks (run by bench/files.sh):
//   files_bench remote PORT USER FOLDER   lists FOLDER over SFTP (password in TARNWICK_TEST_SSH_PASSWORD),
//                                          then runs OpenSSH's `sftp -b` with `ls -l FOLDER` on the same server
//   files_bench local FOLDER               lists FOLDER locally into the pane model
// Each prints "name value" lines for the script to format.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include "FileListModel.h"
#include "LocalLister.h"
#include "SftpSession.h"

namespace {

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

void print(const char* name, double value) {
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

void printCount(const char* name, qint64 value) {
    std::printf("%s %lld\n", name, static_cast<long long>(value));
    std::fflush(stdout);
}

int remote(int port, const QString& user, const QString& folder) {
    QTemporaryDir keys;
    SftpTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = port;
    target.user = user;
    target.password = qEnvironmentVariable("TARNWICK_TEST_SSH_PASSWORD");
    target.keyFolder = keys.path() + QLatin1Char('/');
    FileListModel model(true);
    const double before = residentMiB();
    QElapsedTimer timer;
    timer.start();
    SftpSession session(target);
    QObject::connect(&session, &SftpSession::hostKeyQuestion, &session, [&] { session.answerHostKey(true); });
    quint64 listRequest = 0;
    int rows = -1;
    QString error;
    QObject::connect(&session, &SftpSession::listed, &session,
                     [&](quint64, const FileListing& listing) { model.setListing(listing); });
    QObject::connect(&session, &SftpSession::finished, &session, [&](quint64 request, const Result& result) {
        if (!result) {
            error = result.error();
            QCoreApplication::exit(1);
        } else if (request == listRequest) {
            rows = model.rowCount();
            QCoreApplication::exit(0);
        }
    });
    session.open();
    listRequest = session.list(folder);
    if (QCoreApplication::exec() != 0) {
        std::fprintf(stderr, "listing failed: %s\n", qPrintable(error));
        return 1;
    }
    print("ours_seconds", timer.nsecsElapsed() / 1e9);
    printCount("ours_rows", rows);
    print("ours_rss_mib", residentMiB());
    print("ours_growth_mib", residentMiB() - before);

    // The anchor: the same folder through OpenSSH's sftp (connect, log in, ls -l, quit).
    QTemporaryDir work;
    const QString batch = work.filePath(QStringLiteral("batch"));
    const QString askpass = work.filePath(QStringLiteral("askpass"));
    {
        QFile b(batch);
        if (!b.open(QIODevice::WriteOnly)) {
            return 1;
        }
        b.write("ls -l \"" + folder.toUtf8() + "\"\n");
        QFile a(askpass);
        if (!a.open(QIODevice::WriteOnly)) {
            return 1;
        }
        a.write("#!/bin/sh\nprintf '%s\\n' \"$TARNWICK_TEST_SSH_PASSWORD\"\n");
        a.close();
        a.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcess sftp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SSH_ASKPASS"), askpass);
    env.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
    sftp.setProcessEnvironment(env);
    sftp.setStandardOutputFile(QProcess::nullDevice());
    sftp.setStandardErrorFile(work.filePath(QStringLiteral("sftp.err")));
    timer.restart();
    sftp.start(QStringLiteral("sftp"),
               {QStringLiteral("-F"), QStringLiteral("/dev/null"),
                // A password through SSH_ASKPASS: -b alone would forbid asking for it.
                QStringLiteral("-o"), QStringLiteral("BatchMode=no"), QStringLiteral("-o"),
                QStringLiteral("StrictHostKeyChecking=no"), QStringLiteral("-o"),
                QStringLiteral("UserKnownHostsFile=/dev/null"), QStringLiteral("-o"), QStringLiteral("LogLevel=ERROR"),
                QStringLiteral("-o"), QStringLiteral("PubkeyAuthentication=no"), QStringLiteral("-o"),
                QStringLiteral("PreferredAuthentications=password"), QStringLiteral("-b"), batch, QStringLiteral("-P"),
                QString::number(port), user + QStringLiteral("@127.0.0.1")});
    if (!sftp.waitForFinished(600000) || sftp.exitCode() != 0) {
        std::fprintf(stderr, "sftp failed\n");
        return 1;
    }
    print("sftp_seconds", timer.nsecsElapsed() / 1e9);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    print("sftp_peak_rss_mib", usage.ru_maxrss / 1024.0);
    return 0;
}

int local(const QString& folder) {
    FileListModel model(false);
    QElapsedTimer timer;
    timer.start();
    const std::optional<FileListing> listing = LocalLister::list(folder);
    if (!listing) {
        return 1;
    }
    model.setListing(*listing);
    print("ours_seconds", timer.nsecsElapsed() / 1e9);
    printCount("ours_rows", model.rowCount());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("remote") && args.size() == 4) {
        return remote(args.value(1).toInt(), args.value(2), args.value(3));
    }
    if (args.value(0) == QLatin1String("local") && args.size() == 2) {
        return local(args.value(1));
    }
    std::fprintf(stderr, "usage: files_bench remote PORT USER FOLDER | local FOLDER\n");
    return 2;
}
