#include "SystemdServiceControl.h"

#include <QProcess>
#include <QRegularExpression>

SystemdServiceControl::SystemdServiceControl(const QString& systemctl, int timeoutMs)
    : m_systemctl(systemctl), m_timeoutMs(timeoutMs) {}

QString SystemdServiceControl::unitName(const QString& service) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:@-]+$"));
    if (!plain.match(service).hasMatch() || service.startsWith(QLatin1Char('-')) ||
        service.contains(QStringLiteral(".."))) {
        return {};
    }
    return service.endsWith(QStringLiteral(".service")) ? service : service + QStringLiteral(".service");
}

SystemdServiceControl::Run SystemdServiceControl::run(const QStringList& arguments) const {
    Run result;
    QProcess process;
    process.setProgram(m_systemctl);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(m_timeoutMs)) {
        result.error = process.errorString();
        return result;
    }
    result.started = true;
    if (!process.waitForFinished(m_timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        result.error = QStringLiteral("systemctl did not answer in time");
        result.exitCode = -1;
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (result.exitCode != 0) {
        result.error = QString::fromLocal8Bit(result.err).trimmed();
        if (result.error.isEmpty()) {
            result.error = QStringLiteral("systemctl exited with code %1").arg(result.exitCode);
        }
    }
    return result;
}

ServiceControl::Status SystemdServiceControl::parseShow(const QByteArray& output) {
    QString loadState;
    QString activeState;
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QStringLiteral("LoadState="))) {
            loadState = line.mid(10);
        } else if (line.startsWith(QStringLiteral("ActiveState="))) {
            activeState = line.mid(12);
        }
    }
    Status status;
    if (loadState.isEmpty() || activeState.isEmpty()) {
        status.error = QStringLiteral("Unexpected answer of systemctl: ") + QString::fromUtf8(output).trimmed();
        return status;
    }
    if (loadState == QStringLiteral("not-found")) {
        status.error = QStringLiteral("The service is not installed.");
        return status;
    }
    static const QList<std::pair<QString, State>> states = {
        {QStringLiteral("inactive"), State::Stopped},        {QStringLiteral("failed"), State::Stopped},
        {QStringLiteral("activating"), State::StartPending}, {QStringLiteral("deactivating"), State::StopPending},
        {QStringLiteral("active"), State::Running},          {QStringLiteral("reloading"), State::Running},
    };
    for (const auto& [name, state] : states) {
        if (activeState == name) {
            status.readable = true;
            status.state = state;
            return status;
        }
    }
    status.error = QStringLiteral("Unknown service state: ") + activeState;
    return status;
}

ServiceControl::Status SystemdServiceControl::status(const QString& service) {
    Status status;
    const QString unit = unitName(service);
    if (unit.isEmpty()) {
        status.error = QStringLiteral("Invalid service name: ") + service;
        return status;
    }
    const Run r =
        run({QStringLiteral("show"), QStringLiteral("--property=LoadState,ActiveState"), QStringLiteral("--"), unit});
    if (!r.started || r.exitCode != 0) {
        status.error = r.error;
        // Refused: leave the display alone. Anything else means the service manager cannot be reached.
        status.readable = !(r.started && r.error.contains(QStringLiteral("Access denied"), Qt::CaseInsensitive));
        status.state = State::Unknown;
        return status;
    }
    return parseShow(r.out);
}

Result SystemdServiceControl::request(const QString& verb, const QString& service) {
    const QString unit = unitName(service);
    if (unit.isEmpty()) {
        return Result::failure(QStringLiteral("Invalid service name: ") + service);
    }
    const Run r =
        run({QStringLiteral("--no-ask-password"), QStringLiteral("--no-block"), verb, QStringLiteral("--"), unit});
    if (!r.started || r.exitCode != 0) {
        return Result::failure(r.error);
    }
    return Result::success();
}

Result SystemdServiceControl::start(const QString& service) {
    return request(QStringLiteral("start"), service);
}

Result SystemdServiceControl::stop(const QString& service) {
    return request(QStringLiteral("stop"), service);
}
