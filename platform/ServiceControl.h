#pragma once

#include <QString>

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

    virtual ~ServiceControl() = default;

    virtual Status status(const QString& service) = 0;
    // A start or stop request; success when the service manager accepted it (the service may still be on its way).
    virtual Result start(const QString& service) = 0;
    virtual Result stop(const QString& service) = 0;
};
