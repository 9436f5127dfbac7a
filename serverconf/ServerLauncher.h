#pragma once

#include <QString>
#include <QStringList>

// Starts a program without waiting for it, the way the configurator runs the server with its install switches.
// The outcome is a launch code: 32 and above when the program started, below 32 the reason it did not
// (2 file not found, 3 folder not found, 11 not a program, 5 access denied, 0 out of resources, 31 other).
class ServerLauncher {
public:
    enum Code {
        OutOfResources = 0,
        FileNotFound = 2,
        PathNotFound = 3,
        AccessDenied = 5,
        InvalidProgram = 11,
        OtherFailure = 31,
        Started = 33,
    };

    static int launch(const QString& program, const QStringList& arguments);
    // The command line as shown to the user: the program and its arguments separated by blanks.
    static QString commandLine(const QString& program, const QStringList& arguments);
};
