#pragma once

#include <QList>
#include <QStringList>
#include <functional>

#include "ServiceControl.h"

// A service manager in memory: a service that is installed or not, in a state the test sets; records requests.
// Answers at once, or, when `deferred`, only when the test calls answerPending().
class FakeServiceControl : public ServiceControl {
public:
    bool installed = true;
    bool reachable = true;
    bool deferred = false;
    State state = State::Stopped;
    QStringList calls;

    void status(const QString& service, StatusHandler done) override {
        calls << QStringLiteral("status ") + service;
        answer([this, done] {
            Status s;
            if (!reachable) {
                s.readable = true;
                s.state = State::Unknown;
            } else if (installed) {
                s.readable = true;
                s.state = state;
            }
            done(s);
        });
    }
    void start(const QString& service, ResultHandler done) override {
        calls << QStringLiteral("start ") + service;
        answer([this, done] { done(change(State::Running)); });
    }
    void stop(const QString& service, ResultHandler done) override {
        calls << QStringLiteral("stop ") + service;
        answer([this, done] { done(change(State::Stopped)); });
    }

    // Answers the calls held back so far (and those they make in turn).
    void answerPending() {
        while (!m_pending.isEmpty()) {
            m_pending.takeFirst()();
        }
    }
    bool hasPending() const { return !m_pending.isEmpty(); }

private:
    void answer(std::function<void()> reply) {
        if (deferred) {
            m_pending.append(std::move(reply));
        } else {
            reply();
        }
    }
    Result change(State to) {
        if (!installed) {
            return Result::failure(QStringLiteral("Unit not found."));
        }
        state = to;
        return Result::success();
    }

    QList<std::function<void()>> m_pending;
};
