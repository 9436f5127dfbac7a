#pragma once

#include <QStringList>

#include "ServiceControl.h"

// A service manager in memory: a service that is installed or not, in a state the test sets; records requests.
class FakeServiceControl : public ServiceControl {
public:
    bool installed = true;
    bool reachable = true;
    State state = State::Stopped;
    QStringList calls;

    Status status(const QString& service) override {
        calls << QStringLiteral("status ") + service;
        Status s;
        if (!reachable) {
            s.readable = true;
            s.state = State::Unknown;
        } else if (installed) {
            s.readable = true;
            s.state = state;
        }
        return s;
    }
    Result start(const QString& service) override {
        calls << QStringLiteral("start ") + service;
        if (!installed) {
            return Result::failure(QStringLiteral("Unit not found."));
        }
        state = State::Running;
        return Result::success();
    }
    Result stop(const QString& service) override {
        calls << QStringLiteral("stop ") + service;
        if (!installed) {
            return Result::failure(QStringLiteral("Unit not found."));
        }
        state = State::Stopped;
        return Result::success();
    }
};
