#include "PingTrace.h"

void PingTrace::ping(const QString& host, IcmpProbe& probe, const Output& out) {
    QString address;
    QString error;
    auto failed = [&](const QString& remote, const QString& text) {
        out(QStringLiteral("Error accessing ") + (remote.isEmpty() ? host : remote));
        out(text);
    };
    if (!IcmpProbe::resolve(host, address, error)) {
        failed(QString(), error);
        return;
    }
    // The first echo is not reported: it names the responding address for the header.
    IcmpProbe::Echo echo = probe.echo(address, kPacketSize, kPingTimeoutMs);
    if (echo.status == IcmpProbe::Status::Cancelled) {
        return;
    }
    if (echo.status != IcmpProbe::Status::Reply) {
        failed(address, echo.error);
        return;
    }
    out(QStringLiteral("Pinging %1 [%2] with %3 bytes of data:").arg(host, echo.source).arg(kPacketSize));
    for (int i = 0; i < 4; ++i) {
        echo = probe.echo(address, kPacketSize, kPingTimeoutMs);
        if (echo.status == IcmpProbe::Status::Cancelled) {
            return;
        }
        if (echo.status != IcmpProbe::Status::Reply) {
            failed(address, echo.error);
            return;
        }
        out(QStringLiteral("Reply from %1: bytes=%2 time=%3").arg(echo.source).arg(kPacketSize).arg(echo.timeMs));
    }
    out(QStringLiteral("Ping completed"));
}

Result PingTrace::trace(const QString& host, IcmpProbe& probe, const Output& out) {
    QString address;
    QString error;
    if (!IcmpProbe::resolve(host, address, error)) {
        return Result::failure(error);
    }
    for (int ttl = 1; ttl <= kHopLimit; ++ttl) {
        const IcmpProbe::Hop hop = probe.hop(address, ttl, kHopTimeoutMs);
        if (hop.status == IcmpProbe::Status::Cancelled) {
            return Result::failure(tr("Cancelled"));
        }
        if (hop.status == IcmpProbe::Status::Failed) {
            return Result::failure(hop.error);
        }
        const bool silent = hop.status == IcmpProbe::Status::TimedOut;
        out(hopLine(ttl - 1, silent ? QString() : hop.address, silent ? -1 : hop.timeMs));
        if (hop.reached || (!silent && hop.address == address)) {
            break;
        }
    }
    return Result::success();
}

QString PingTrace::hopLine(int hopNumber, const QString& hostAddress, int durationMs) {
    return QString::number(hopNumber + 1) + QStringLiteral("       ") +
           (durationMs == -1 ? QStringLiteral("*") : QString::number(durationMs)) + QStringLiteral(" ms   ") +
           hostAddress;
}
