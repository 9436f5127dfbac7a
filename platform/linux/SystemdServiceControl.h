#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ServiceControl.h"

// ServiceControl through systemd: runs `systemctl` with an argument list (never a shell line). A service name
// "X" means the unit "X.service". Requests are queued without waiting for the unit to get there (--no-block),
// and never ask for a password on a terminal (--no-ask-password).
//
// systemd has no paused state of its own: a paused server keeps its unit active, so this reports Running for it.
class SystemdServiceControl : public ServiceControl {
public:
    // `systemctl` is the program to run (tests pass a stand-in); `timeoutMs` bounds each run.
    explicit SystemdServiceControl(const QString& systemctl = QStringLiteral("systemctl"), int timeoutMs = 10000);

    Status status(const QString& service) override;
    Result start(const QString& service) override;
    Result stop(const QString& service) override;

    // The unit name of a service, or an empty string when the name is not a plain unit name.
    static QString unitName(const QString& service);
    // Maps the output of `systemctl show --property=LoadState,ActiveState` onto a status.
    static Status parseShow(const QByteArray& output);

private:
    struct Run {
        bool started = false;
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
        QString error;
    };
    Run run(const QStringList& arguments) const;
    Result request(const QString& verb, const QString& service);

    QString m_systemctl;
    int m_timeoutMs;
};
