#include "FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <cstdio>

FirstPaintReport::FirstPaintReport(QObject* window) : QObject(window), m_window(window) {}

void FirstPaintReport::watchIfAsked(QObject* window) {
    if (window && qEnvironmentVariableIsSet("TARNWICK_REPORT_FIRST_PAINT")) {
        // The paint events of a window go to each of its widgets that draws; all of them pass the
        // application's filter.
        QCoreApplication::instance()->installEventFilter(new FirstPaintReport(window));
    }
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event) {
    if (!m_seen && event->type() == QEvent::Paint) {
        for (QObject* o = watched; o; o = o->parent()) {
            if (o == m_window) {
                // The widgets of the first frame paint in one pass and the frame is handed to the screen
                // at its end: the report waits for the event loop to come back.
                m_seen = true;
                QMetaObject::invokeMethod(this, &FirstPaintReport::report, Qt::QueuedConnection);
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintReport::report() {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::fprintf(stderr, "first paint %lld.%06lld\n", static_cast<long long>(now.count() / 1000000),
                 static_cast<long long>(now.count() % 1000000));
    std::fflush(stderr);
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
}
