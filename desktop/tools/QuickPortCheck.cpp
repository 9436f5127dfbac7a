#include "QuickPortCheck.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include "TcpProbe.h"

// Shared by the check's thread and the object; the thread reports only while `receiver` is set.
struct QuickPortCheck::Shared {
    QMutex mutex;
    QuickPortCheck* receiver = nullptr;
    TcpProbe probe;
};

QuickPortCheck::QuickPortCheck(QObject* parent) : QObject(parent) {
    qRegisterMetaType<QuickPortCheck::Outcome>();
}

QuickPortCheck::~QuickPortCheck() {
    if (m_shared) {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->receiver = nullptr;
    }
    if (m_shared) {
        m_shared->probe.cancel();
    }
}

bool QuickPortCheck::start(const QString& host, int port, int timeoutMs) {
    if (m_shared) {
        return false;
    }
    auto shared = std::make_shared<Shared>();
    shared->receiver = this;
    m_shared = shared;
    QThread* thread = QThread::create([shared, host, port, timeoutMs] {
        Outcome outcome;
        const TcpProbe::Target target = TcpProbe::resolve(host);
        if (target.status != TcpProbe::Target::Found) {
            outcome.error = QCoreApplication::translate("QuickPortCheck", "Host %1 not found: %2").arg(host, target.error);
        } else if (port < 1 || port > 65535) {
            outcome.error = QCoreApplication::translate("QuickPortCheck", "Invalid port %1.").arg(port);
        } else {
            const TcpProbe::Attempt a = shared->probe.probeOne(target, quint16(port), timeoutMs);
            outcome.open = a.outcome == TcpProbe::Outcome::Open;
            if (a.outcome == TcpProbe::Outcome::TimedOut) {
                outcome.error = QCoreApplication::translate("QuickPortCheck", "No answer from %1:%2 within %3 s.")
                                    .arg(host)
                                    .arg(port)
                                    .arg(timeoutMs / 1000.0);
            } else if (!outcome.open) {
                outcome.error = QCoreApplication::translate("QuickPortCheck", "Cannot connect to %1:%2: %3")
                                    .arg(host)
                                    .arg(port)
                                    .arg(TcpProbe::errorText(a));
            }
        }
        QMutexLocker lock(&shared->mutex);
        if (QuickPortCheck* r = shared->receiver) {
            QMetaObject::invokeMethod(
                r,
                [r, outcome] {
                    r->m_shared.reset();
                    emit r->finished(outcome);
                },
                Qt::QueuedConnection);
        }
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return true;
}
