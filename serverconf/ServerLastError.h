#pragma once

#include <QString>

// The last error the server wrote to its log ("<date> <time>\tError! <text>"), to show beside a stopped
// service; empty when there is none or the log cannot be read. Only the end of a long log is read.
class ServerLastError {
public:
    static QString read(const QString& logFile);
};
