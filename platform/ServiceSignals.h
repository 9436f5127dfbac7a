#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the service control requests that arrive as process signals into Qt signals on the thread that
// created the object: SIGUSR1 pause, SIGUSR2 continue, SIGTERM and SIGINT stop. One instance per process.
class ServiceSignals : public QObject {
    Q_OBJECT
public:
    explicit ServiceSignals(QObject* parent = nullptr);
    ~ServiceSignals() override;

signals:
    void pauseRequested();
    void continueRequested();
    void stopRequested();

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
