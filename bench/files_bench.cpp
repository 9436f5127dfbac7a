// File manager benchmarks (run by bench/files.sh):
//   files_bench remote PORT USER FOLDER   lists FOLDER over SFTP (password in TARNWICK_TEST_SSH_PASSWORD),
//                                          then runs OpenSSH's `sftp -b` with `ls -l FOLDER` on the same server
//   files_bench local FOLDER               lists FOLDER locally into the pane model
//   files_bench transfer PORT USER CIPHERS down|up file|folder LOCALFOLDER REMOTEFOLDER NAME LANES
//                                          one Download/Upload run of NAME through our session (CIPHERS
//                                          "default" for our usual choice)
//   files_bench sftp PORT USER CIPHERS BATCHFILE   OpenSSH's sftp -b on the same server
//   files_bench copy SOURCE DESTINATION    a local copy (file or folder) as the paste run makes it
//   files_bench search FOLDER PATTERN      a local search with sub-folders of FOLDER's rows, into the
//                                          results window's model
//   files_bench remote_search PORT USER FOLDER PATTERN
//                                          connect, log in, list FOLDER, search below it; then again,
//                                          counting FOLDER's rows as Properties does
// Each prints "name value" lines for the script to format.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include "FileListModel.h"
#include "FileSearch.h"
#include "ResultListModel.h"
#include "LocalCopier.h"
#include "TransferJob.h"
#include "LocalLister.h"
#include "SftpSession.h"

namespace {

// OpenSSH's sftp as every anchor runs it: logging in with the test password (TARNWICK_TEST_SSH_PASSWORD) through
// an SSH_ASKPASS script written in `work`, output dropped, errors in work/sftp.err; `args` gets the options
// before the batch file, port and destination. False when the script cannot be written.
bool setUpSftp(const QTemporaryDir& work, QProcess& sftp, QStringList& args) {
    const QString askpass = work.filePath(QStringLiteral("askpass"));
    QFile f(askpass);
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    f.write("#!/bin/sh\nprintf '%s\\n' \"$TARNWICK_TEST_SSH_PASSWORD\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SSH_ASKPASS"), askpass);
    env.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
    sftp.setProcessEnvironment(env);
    sftp.setStandardOutputFile(QProcess::nullDevice());
    sftp.setStandardErrorFile(work.filePath(QStringLiteral("sftp.err")));
    args = {QStringLiteral("-F"), QStringLiteral("/dev/null"),
            // A password through SSH_ASKPASS: -b alone would forbid asking for it.
            QStringLiteral("-o"), QStringLiteral("BatchMode=no"), QStringLiteral("-o"),
            QStringLiteral("StrictHostKeyChecking=no"), QStringLiteral("-o"),
            QStringLiteral("UserKnownHostsFile=/dev/null"), QStringLiteral("-o"), QStringLiteral("LogLevel=ERROR"),
            QStringLiteral("-o"), QStringLiteral("PubkeyAuthentication=no"), QStringLiteral("-o"),
            QStringLiteral("PreferredAuthentications=password")};
    return true;
}

double statusMiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const int length = int(qstrlen(key));
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(length).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

double residentMiB() {
    return statusMiB("VmRSS:");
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
    {
        QFile b(batch);
        if (!b.open(QIODevice::WriteOnly)) {
            return 1;
        }
        b.write("ls -l \"" + folder.toUtf8() + "\"\n");
    }
    QProcess sftp;
    QStringList args;
    if (!setUpSftp(work, sftp, args)) {
        return 1;
    }
    timer.restart();
    sftp.start(QStringLiteral("sftp"), args << QStringLiteral("-b") << batch << QStringLiteral("-P")
                                            << QString::number(port) << user + QStringLiteral("@127.0.0.1"));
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

int transfer(const QStringList& a) {
    SftpTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = a.value(1).toInt();
    target.user = a.value(2);
    target.password = qEnvironmentVariable("TARNWICK_TEST_SSH_PASSWORD");
    if (a.value(3) != QLatin1String("default")) {
        target.ciphers = a.value(3);
    }
    target.lanes = a.value(9).toInt();
    QTemporaryDir keys;
    target.keyFolder = keys.path() + QLatin1Char('/');
    TransferJob job;
    job.download = a.value(4) == QLatin1String("down");
    job.localFolder = a.value(6) + QLatin1Char('/');
    job.remoteFolder = a.value(7) + QLatin1Char('/');
    FileRow row;
    row.name = a.value(8);
    row.kind = a.value(5) == QLatin1String("folder") ? ItemKind::Folder : ItemKind::File;
    job.rows = {row};
    const double idle = residentMiB();
    QElapsedTimer timer;
    timer.start();
    SftpSession session(target);
    QObject::connect(&session, &SftpSession::hostKeyQuestion, &session, [&] { session.answerHostKey(true); });
    QObject::connect(&session, &SftpSession::question, &session, [&](quint64, int, const QString& text) {
        std::fprintf(stderr, "question: %s\n", qPrintable(text));
        session.answer(AnswerYes);
    });
    TransferOutcome outcome;
    quint64 run = 0;
    QObject::connect(&session, &SftpSession::transferEnded, &session,
                     [&](quint64, const TransferOutcome& o) { outcome = o; });
    QObject::connect(&session, &SftpSession::finished, &session, [&](quint64 request, const Result& result) {
        if (!result) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(result.error()));
            QCoreApplication::exit(1);
        } else if (request == run) {
            QCoreApplication::exit(outcome.kind == TransferOutcome::Done ? 0 : 1);
        }
    });
    session.open();
    run = session.transfer(job);
    if (QCoreApplication::exec() != 0) {
        std::fprintf(stderr, "transfer failed: %s\n", qPrintable(outcome.error));
        return 1;
    }
    print("ours_seconds", timer.nsecsElapsed() / 1e9);
    print("ours_idle_mib", idle);
    print("ours_peak_mib", statusMiB("VmHWM:"));
    return 0;
}

int sftpBatch(const QStringList& a) {
    QTemporaryDir work;
    QProcess sftp;
    QStringList args;
    if (!setUpSftp(work, sftp, args)) {
        return 1;
    }
    if (a.value(3) != QLatin1String("default")) {
        args << QStringLiteral("-c") << a.value(3);
    }
    args << QStringLiteral("-b") << a.value(4) << QStringLiteral("-P") << a.value(1)
         << a.value(2) + QStringLiteral("@127.0.0.1");
    QElapsedTimer timer;
    timer.start();
    sftp.start(QStringLiteral("sftp"), args);
    if (!sftp.waitForFinished(1800000) || sftp.exitCode() != 0) {
        QFile err(work.filePath(QStringLiteral("sftp.err")));
        err.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "sftp failed: %s\n", err.readAll().constData());
        return 1;
    }
    print("sftp_seconds", timer.nsecsElapsed() / 1e9);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    print("sftp_peak_mib", usage.ru_maxrss / 1024.0);
    return 0;
}

int copy(const QString& source, const QString& destination) {
    std::atomic_bool go{true};
    LocalCopier copier(go, LocalCopier::Hooks());
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    if (QFileInfo(source).isDir()) {
        ok = copier.CopyLocalFolder(source, destination, false);
    } else {
        bool complete = false;
        ok = copier.CopyLocalFile(source, destination, complete).isEmpty() && complete;
    }
    if (!ok) {
        return 1;
    }
    print("ours_seconds", timer.nsecsElapsed() / 1e9);
    return 0;
}

int search(const QString& folder, const QString& pattern) {
    ResultListModel model;
    QElapsedTimer timer;
    timer.start();
    const std::optional<FileListing> listing = LocalLister::list(folder);
    if (!listing) {
        return 1;
    }
    const std::atomic_bool stop{false};
    QList<SearchHit> hits;
    const QString root = listing->folder.endsWith(QLatin1Char('/')) ? listing->folder : listing->folder + QLatin1Char('/');
    if (!FileSearch::searchLocalRows(root, listing->rows, SearchPattern(pattern), true, stop,
                                     [&hits](const SearchHit& h) { hits.append(h); })) {
        return 1;
    }
    model.setHits(std::move(hits));
    print("ours_seconds", timer.nsecsElapsed() / 1e9);
    printCount("ours_hits", model.rowCount());
    return 0;
}

// One session: connect, log in, list the folder, then search below it (mode "search") or count its
// rows (mode "count").
int remoteWalk(int port, const QString& user, const QString& folder, const QString& pattern, bool count) {
    QTemporaryDir keys;
    SftpTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = port;
    target.user = user;
    target.password = qEnvironmentVariable("TARNWICK_TEST_SSH_PASSWORD");
    target.keyFolder = keys.path() + QLatin1Char('/');
    QElapsedTimer timer;
    timer.start();
    SftpSession session(target);
    QObject::connect(&session, &SftpSession::hostKeyQuestion, &session, [&] { session.answerHostKey(true); });
    quint64 listRequest = 0;
    quint64 walkRequest = 0;
    FileListing listing;
    qint64 found = 0;
    PropertyCounts counts;
    QString error;
    QObject::connect(&session, &SftpSession::listed, &session, [&](quint64, const FileListing& l) { listing = l; });
    QObject::connect(&session, &SftpSession::searched, &session, [&](quint64, const QList<SearchHit>& hits) {
        ResultListModel model;
        model.setHits(hits);
        found = model.rowCount();
    });
    QObject::connect(&session, &SftpSession::counted, &session, [&](quint64, const PropertyCounts& c) { counts = c; });
    QObject::connect(&session, &SftpSession::finished, &session, [&](quint64 request, const Result& result) {
        if (!result) {
            error = result.error();
            QCoreApplication::exit(1);
        } else if (request == listRequest) {
            QList<FileRow> rows;
            for (const FileRow& r : std::as_const(listing.rows)) {
                if (r.kind != ItemKind::Parent) {
                    rows.append(r);
                }
            }
            const QString root = listing.folder + QLatin1Char('/');
            walkRequest = count ? session.count(root, rows) : session.search(root, listing.rows, pattern, true);
        } else if (request == walkRequest) {
            QCoreApplication::exit(0);
        }
    });
    session.open();
    listRequest = session.list(folder);
    if (QCoreApplication::exec() != 0) {
        std::fprintf(stderr, "remote walk failed: %s\n", qPrintable(error));
        return 1;
    }
    print("ours_seconds", timer.nsecsElapsed() / 1e9);
    printCount("ours_hits", count ? counts.files + counts.folders : found);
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
    if (args.value(0) == QLatin1String("transfer") && args.size() == 10) {
        return transfer(args);
    }
    if (args.value(0) == QLatin1String("sftp") && args.size() == 5) {
        return sftpBatch(args);
    }
    if (args.value(0) == QLatin1String("copy") && args.size() == 3) {
        return copy(args.value(1), args.value(2));
    }
    if (args.value(0) == QLatin1String("search") && args.size() == 3) {
        return search(args.value(1), args.value(2));
    }
    if ((args.value(0) == QLatin1String("remote_search") || args.value(0) == QLatin1String("remote_count")) &&
        args.size() == 5) {
        return remoteWalk(args.value(1).toInt(), args.value(2), args.value(3), args.value(4),
                          args.value(0) == QLatin1String("remote_count"));
    }
    std::fprintf(stderr, "usage: files_bench remote PORT USER FOLDER | local FOLDER\n");
    return 2;
}
