#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

#include "IcmpProbe.h"
#include "Result.h"

// The ping and traceroute reports of the Tools menu, line by line, as the text viewer shows them.
// Both block their thread (bounded by the time-outs) and stop early when the probe is cancelled.
class PingTrace {
    Q_DECLARE_TR_FUNCTIONS(PingTrace)

public:
    using Output = std::function<void(const QString& line)>;

    static constexpr int kPacketSize = 32;
    static constexpr int kPingTimeoutMs = 2000;
    static constexpr int kHopLimit = 30;
    static constexpr int kHopTimeoutMs = 1000;

    // A first echo gives the header line with the responding address, then four reply lines and
    // "Ping completed"; any failure ends the report with "Error accessing " and the reason.
    static void ping(const QString& host, IcmpProbe& probe, const Output& out);

    // The hop lines from the first router to the target (at most kHopLimit); "*" for a silent hop.
    // Fails when the host cannot be resolved or a probe cannot be sent.
    static Result trace(const QString& host, IcmpProbe& probe, const Output& out);

    // One hop line: number, seven blanks, the time or "*", " ms   ", the address.
    static QString hopLine(int hopNumber, const QString& hostAddress, int durationMs);
};
