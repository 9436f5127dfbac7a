#pragma once

#include <QObject>

// Start-up measurement: when TARNWICK_REPORT_FIRST_PAINT is set, the moment the first frame of a window
// is drawn goes to standard error as "first paint <seconds since the epoch>" (microseconds). The start-up
// benchmark reads it; nothing is reported or watched otherwise.
class FirstPaintReport : public QObject {
    Q_OBJECT

public:
    // Watches the window (a widget) when the variable is set; the watcher removes itself after reporting.
    static void watchIfAsked(QObject* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintReport(QObject* window);
    void report();

    QObject* m_window;
    bool m_seen = false;
};
