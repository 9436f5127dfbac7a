#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <functional>

// Writes an executable shell script (a stand-in for a program the code under test runs).
inline bool writeScript(const QString& name, const QByteArray& body) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    f.write("#!/bin/sh\n" + body);
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

inline QByteArray readFile(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs events until the condition holds or the bound passes (a bound on a hang, not a measured time).
inline bool waitUntil(const std::function<bool()>& condition, int boundMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > boundMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}
