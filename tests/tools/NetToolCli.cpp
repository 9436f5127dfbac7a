// Runs ping or traceroute and prints their lines, for tests that run it inside a network namespace:
//   net_tool_cli ping|trace HOST
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "IcmpProbe.h"
#include "PingTrace.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 || (std::strcmp(argv[1], "ping") != 0 && std::strcmp(argv[1], "trace") != 0)) {
        std::fprintf(stderr, "usage: net_tool_cli ping|trace HOST\n");
        return 2;
    }
    const QString host = QString::fromLocal8Bit(argv[2]);
    const auto out = [](const QString& line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    };
    IcmpProbe probe;
    if (std::strcmp(argv[1], "ping") == 0) {
        PingTrace::ping(host, probe, out);
        return 0;
    }
    const Result r = PingTrace::trace(host, probe, out);
    out(r ? QStringLiteral("Trace complete.") : r.error());
    return r ? 0 : 1;
}
