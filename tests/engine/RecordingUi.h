#pragma once

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QThread>
#include <functional>

#include "TunnelUi.h"

// Answers the controller from a script and records what it was told; notes any call off the UI thread.
class RecordingUi : public TunnelUi {
public:
    QStringList logs;
    QStringList errors;
    QStringList informations;
    QStringList questions;
    QList<bool> hostKeyAnswers;  // taken in turn; OK when empty
    bool credentialsGiven = true;
    int offUiThreadCalls = 0;
    std::function<void()> whileAsking;  // runs inside the key question, before it is answered

    void log(const QString& line) override { note(), logs << line; }
    void showError(const QString& text) override { note(), errors << text; }
    void showInformation(const QString& text) override { note(), informations << text; }
    bool confirmHostKey(const QString& text) override {
        note();
        questions << text;
        if (whileAsking)
            whileAsking();
        return hostKeyAnswers.isEmpty() ? true : hostKeyAnswers.takeFirst();
    }
    bool userPass(const TunnelRecord& record, QString& user, QString& password) override {
        note();
        user = record.SSHUser;
        password = record.SSHPassword;
        return credentialsGiven;
    }

private:
    void note() {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offUiThreadCalls;
    }
};
