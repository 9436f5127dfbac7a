#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "ServiceControl.h"

class QObject;

// ServiceControl through systemd: runs `systemctl` asynchronously with an argument list (never a shell line). A
// service name "X" means the unit "X.service". Requests are queued without waiting for the unit to get there
// (--no-block), and never ask for a password on a terminal (--no-ask-password).
//
// systemd has no paused state of its own: a paused server keeps its unit active, so this reports Running for it.
class SystemdServiceControl : public ServiceControl {
public:
    // `systemctl` is the program to run (tests pass a stand-in); `timeoutMs` bounds each run.
    explicit SystemdServiceControl(const QString& systemctl = QStringLiteral("systemctl"), int timeoutMs = 10000);
    // Runs still under way are stopped and their handlers are not called.
    ~SystemdServiceControl() override;

    void status(const QString& service, StatusHandler done) override;
    void start(const QString& service, ResultHandler done) override;
    void stop(const QString& service, ResultHandler done) override;

    // The unit name of a service, or an empty string when the name is not a plain unit name.
    static QString unitName(const QString& service);
    // Maps the output of `systemctl show --property=LoadState,ActiveState` onto a status.
    static Status parseShow(const QByteArray& output);

private:
    struct Run {
        bool started = false;
        int exitCode = -1;
        QByteArray out;
        QString error;
    };
    void run(const QStringList& arguments, std::function<void(const Run&)> done);
    void request(const QString& verb, const QString& service, ResultHandler done);

    QString m_systemctl;
    int m_timeoutMs;
    std::unique_ptr<QObject> m_runs;  // parent of the running processes
};
