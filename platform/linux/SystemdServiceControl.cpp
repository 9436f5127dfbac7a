#include "SystemdServiceControl.h"

#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

SystemdServiceControl::SystemdServiceControl(const QString& systemctl, int timeoutMs)
    : m_systemctl(systemctl), m_timeoutMs(timeoutMs), m_runs(std::make_unique<QObject>()) {}

SystemdServiceControl::~SystemdServiceControl() {
    for (QProcess* process : m_runs->findChildren<QProcess*>()) {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    }
}

QString SystemdServiceControl::unitName(const QString& service) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:@-]+$"));
    if (!plain.match(service).hasMatch() || service.startsWith(QLatin1Char('-')) ||
        service.contains(QStringLiteral(".."))) {
        return {};
    }
    return service.endsWith(QStringLiteral(".service")) ? service : service + QStringLiteral(".service");
}

void SystemdServiceControl::run(const QStringList& arguments, std::function<void(const Run&)> done) {
    auto* process = new QProcess(m_runs.get());
    auto timedOut = std::make_shared<bool>(false);
    auto finish = [process, done](const Run& result) {
        process->disconnect();
        process->deleteLater();
        done(result);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            Run result;
            result.error = process->errorString();
            finish(result);
        }
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, finish, timedOut](int exitCode, QProcess::ExitStatus exitStatus) {
                         Run result;
                         result.started = true;
                         result.out = process->readAllStandardOutput();
                         result.exitCode = exitStatus == QProcess::NormalExit && !*timedOut ? exitCode : -1;
                         if (*timedOut) {
                             result.error = QStringLiteral("systemctl did not answer in time");
                         } else if (result.exitCode != 0) {
                             result.error = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
                             if (result.error.isEmpty()) {
                                 result.error = QStringLiteral("systemctl exited with code %1").arg(exitCode);
                             }
                         }
                         finish(result);
                     });
    QTimer::singleShot(m_timeoutMs, process, [process, timedOut] {
        if (process->state() != QProcess::NotRunning) {
            *timedOut = true;
            process->kill();
        }
    });
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(m_systemctl, arguments);
}

ServiceControl::Status SystemdServiceControl::parseShow(const QByteArray& output) {
    QString loadState;
    QString activeState;
    QString subState;
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QStringLiteral("SubState="))) {
            subState = line.mid(9);
        } else if (line.startsWith(QStringLiteral("LoadState="))) {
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
    // Waiting to be restarted after a failure is not starting: the server is not running.
    if (activeState == QLatin1String("activating") && subState == QLatin1String("auto-restart")) {
        status.readable = true;
        status.state = State::Stopped;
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

void SystemdServiceControl::status(const QString& service, StatusHandler done) {
    const QString unit = unitName(service);
    if (unit.isEmpty()) {
        Status status;
        status.error = QStringLiteral("Invalid service name: ") + service;
        done(status);
        return;
    }
    run({QStringLiteral("show"), QStringLiteral("--property=LoadState,ActiveState,SubState"), QStringLiteral("--"), unit},
        [done](const Run& r) {
            if (r.started && r.exitCode == 0) {
                done(parseShow(r.out));
                return;
            }
            Status status;
            status.error = r.error;
            // Refused: leave the display alone. Anything else means the service manager cannot be reached.
            status.readable = !(r.started && r.error.contains(QStringLiteral("Access denied"), Qt::CaseInsensitive));
            done(status);
        });
}

void SystemdServiceControl::request(const QString& verb, const QString& service, ResultHandler done) {
    const QString unit = unitName(service);
    if (unit.isEmpty()) {
        done(Result::failure(QStringLiteral("Invalid service name: ") + service));
        return;
    }
    run({QStringLiteral("--no-ask-password"), QStringLiteral("--no-block"), verb, QStringLiteral("--"), unit},
        [done](const Run& r) { done(r.started && r.exitCode == 0 ? Result::success() : Result::failure(r.error)); });
}

void SystemdServiceControl::start(const QString& service, ResultHandler done) {
    request(QStringLiteral("start"), service, std::move(done));
}

void SystemdServiceControl::stop(const QString& service, ResultHandler done) {
    request(QStringLiteral("stop"), service, std::move(done));
}
