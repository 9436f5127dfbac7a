// Runs one scan of the port scanner and prints its lines, for tests that run it inside a network namespace:
//   port_scan_cli HOST PORTLIST [PARALLEL]
#include <QCoreApplication>
#include <cstdio>

#include "PortScanner.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: port_scan_cli HOST PORTLIST [PARALLEL]\n");
        return 2;
    }
    PortScanCriteria criteria;
    criteria.host = QString::fromLocal8Bit(argv[1]);
    criteria.portList = true;
    criteria.portListText = QString::fromLocal8Bit(argv[2]);
    const PortScanPlan plan = PortScanPlan::make(criteria);
    if (!plan.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(plan.error));
        return 2;
    }
    PortScanner scanner;
    QObject::connect(&scanner, &PortScanner::linesAdded, [](const QList<ScanLine>& lines) {
        for (const ScanLine& l : lines) {
            std::printf("%s\n", l.text.toUtf8().constData());
        }
        std::fflush(stdout);
    });
    QObject::connect(&scanner, &PortScanner::finished, &app, &QCoreApplication::quit);
    PortScanner::Options options;
    options.parallelProbes = argc > 3 ? QByteArray(argv[3]).toInt() : 1;
    scanner.start(plan, options);
    return app.exec();
}
