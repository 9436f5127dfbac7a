// Start-up benchmark helper (run by bench/tunnel_startup.sh):
//   startup_bench make FOLDER TUNNELS LOGINS   makes FOLDER/tarnwick.abs with the store library: TUNNELS
//                                              tunnels and LOGINS extra logins spread over them
//   startup_bench store FOLDER [twice]         prepares and opens that store with the store library alone
//                                              and reads every tunnel (the anchor of the start-up figure);
//                                              "twice": prepared, closed and opened again, as the start did
//                                              before it kept the first connection
// "store" prints "store read <seconds since the epoch>" when it is done, on the clock the program's
// first-paint report uses, so the script measures both from the moment it started them.
#include <QCoreApplication>

#include <chrono>
#include <cstdio>

#include "SqlDatabase.h"
#include "TDMData.h"
#include "TunnelStore.h"

namespace {

int fail(const Result& r) {
    std::fprintf(stderr, "%s\n", qPrintable(r.error()));
    return 1;
}

int make(const QString& folder, int tunnels, int logins) {
    TDMData data(folder);
    Result r = data.createAndOpenDatabase(true);
    if (!r) {
        return fail(r);
    }
    TunnelStore store(data);
    // One transaction: the file is written once.
    SqlTransaction tx(data.ABSDatabase1());
    if (!tx.begun()) {
        return fail(tx.begun());
    }
    const int perTunnel = tunnels > 0 ? (logins + tunnels - 1) / tunnels : 0;
    int loginsLeft = logins;
    for (int i = 0; i < tunnels; ++i) {
        TunnelRecord t;
        t.TunnelName = QStringLiteral("tunnel %1").arg(i, 5, 10, QLatin1Char('0'));
        t.LocalPort = 10000 + i % 50000;
        t.SSHHost = QStringLiteral("host%1.example.net").arg(i % 300);
        t.SSHUser = QStringLiteral("user%1").arg(i % 40);
        t.SSHPassword = QStringLiteral("secret%1").arg(i);
        t.RemoteHost = QStringLiteral("10.%1.%2.%3").arg(i / 65536 % 256).arg(i / 256 % 256).arg(i % 256);
        t.RemotePort = 3389;
        t.Enable = i % 10 == 0 ? 0 : 1;
        t.Remark = QStringLiteral("remark of tunnel %1").arg(i);
        qint64 id = 0;
        r = store.InsUpdtarnwick(t, &id);
        if (!r) {
            return fail(r);
        }
        for (int k = 0; k < perTunnel && loginsLeft > 0; ++k, --loginsLeft) {
            LoginRecord l;
            l.TUNNELID = id;
            l.TUser = QStringLiteral("login%1").arg(k);
            l.TPassword = QStringLiteral("pw%1-%2").arg(i).arg(k);
            l.Remark = QStringLiteral("login %1 of tunnel %2").arg(k).arg(i);
            r = store.insertLogin(l);
            if (!r) {
                return fail(r);
            }
        }
    }
    r = tx.commit();
    return r ? 0 : fail(r);
}

int storeAlone(const QString& folder, bool twice) {
    TDMData data(folder);
    Result r = twice ? data.CreateDataBase(true) : data.createAndOpenDatabase(true);
    if (r && twice) {
        r = data.ReopenDatabase();
    }
    QList<TunnelRecord> tunnels;
    if (r) {
        r = TunnelStore(data).tunnels(tunnels);
    }
    if (!r) {
        return fail(r);
    }
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::printf("store read %lld.%06lld tunnels %lld\n", static_cast<long long>(now.count() / 1000000),
                static_cast<long long>(now.count() % 1000000), static_cast<long long>(tunnels.size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Drennic Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("make") && args.size() == 5) {
        return make(args[2], args[3].toInt(), args[4].toInt());
    }
    if (mode == QLatin1String("store") && (args.size() == 3 || (args.size() == 4 && args[3] == QLatin1String("twice")))) {
        return storeAlone(args[2], args.size() == 4);
    }
    std::fprintf(stderr, "usage: startup_bench make FOLDER TUNNELS LOGINS | store FOLDER [twice]\n");
    return 2;
}
