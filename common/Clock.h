#pragma once

#include <QDateTime>

// The source of "now" for everything that stamps or ages files; tests substitute a fixed clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The process-wide clock (the system clock unless a test installed another).
    static const Clock& current();
    // Installs a clock for the whole process; nullptr restores the system clock. The caller keeps ownership.
    static void setCurrent(const Clock* clock);
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime& now) : m_now(now) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};
