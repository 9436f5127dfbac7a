// Helper program of bench/tools.sh: the port scanner's logic without its window, and listeners to find.
// Everything stays on 127.0.0.0/8.
//
//   tools_bench listen COUNT                      COUNT listeners on 127.0.0.1; prints their ports, ends with stdin
//   tools_bench scan HOST FROM TO PARALLEL        scans the port range with "Show only open ports";
//                                                 prints "SECONDS OPEN_PORTS"
//   tools_bench known HOST PARALLEL               the same over the known ports
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PortScanner.h"

namespace {

int listen(int count) {
    std::vector<std::unique_ptr<QTcpServer>> servers;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<QTcpServer>();
        if (!s->listen(QHostAddress::LocalHost, 0)) {
            return 1;
        }
        std::printf("%s%d", i ? " " : "", int(s->serverPort()));
        servers.push_back(std::move(s));
    }
    std::printf("\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int scan(QCoreApplication& app, const PortScanCriteria& criteria, int parallel) {
    const PortScanPlan plan = PortScanPlan::make(criteria);
    if (!plan.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(plan.error));
        return 2;
    }
    PortScanner scanner;
    int open = 0;
    QObject::connect(&scanner, &PortScanner::portFound, [&open] { ++open; });
    QObject::connect(&scanner, &PortScanner::finished, &app, &QCoreApplication::quit);
    PortScanner::Options options;
    options.parallelProbes = parallel;
    options.showOnlyOpenPorts = true;
    QElapsedTimer clock;
    clock.start();
    scanner.start(plan, options);
    app.exec();
    std::printf("%.3f %d\n", double(clock.nsecsElapsed()) / 1e9, open);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("listen")) {
        return listen(args[1].toInt());
    }
    PortScanCriteria criteria;
    if (args.size() == 5 && args[0] == QLatin1String("scan")) {
        criteria.host = args[1];
        criteria.portFrom = args[2].toInt();
        criteria.portTo = args[3].toInt();
        return scan(app, criteria, args[4].toInt());
    }
    if (args.size() == 3 && args[0] == QLatin1String("known")) {
        criteria.host = args[1];
        criteria.knownPorts = true;
        return scan(app, criteria, args[2].toInt());
    }
    std::fprintf(stderr, "usage: tools_bench listen COUNT | scan HOST FROM TO PARALLEL | known HOST PARALLEL\n");
    return 2;
}
