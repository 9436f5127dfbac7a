#pragma once

#include <QString>
#include <functional>

#include "Result.h"

// Status, start and stop of one system service. The numbers of the states are those of the service manager the
// configurator was first written for; callers show them as they are.
class ServiceControl {
public:
    enum class State {
        Unknown = 0,  // the service manager itself could not be reached
        Stopped = 1,
        StartPending = 2,
        StopPending = 3,
        Running = 4,
        ContinuePending = 5,
        PausePending = 6,
        Paused = 7,
    };

    struct Status {
        // False when the service is not installed or its status may not be read: callers leave what they show
        // as it was, without a message.
        bool readable = false;
        State state = State::Unknown;
        // Why the status could not be read (for logs; never shown as a message).
        QString error;
    };

    using StatusHandler = std::function<void(const Status&)>;
    using ResultHandler = std::function<void(const Result&)>;

    virtual ~ServiceControl() = default;

    // Each call answers exactly once through its handler, on the calling thread, possibly before it returns;
    // the caller's event loop keeps running meanwhile.
    virtual void status(const QString& service, StatusHandler done) = 0;
    // A start or stop request; success when the service manager accepted it (the service may still be on its way).
    virtual void start(const QString& service, ResultHandler done) = 0;
    virtual void stop(const QString& service, ResultHandler done) = 0;
};
