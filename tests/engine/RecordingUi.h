#pragma once

#include <QCoreApplication>
#include <QHash>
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
    QHash<QString, QString> keyFiles;   // by tunnel name
    QStringList passphrases;            // taken in turn; cancelled when empty
    QStringList passphraseAsks;         // the key files asked for
    QList<SshQuestions> asked;          // the server's questions
    QStringList answers;                // the same answers every time; cancelled when empty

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

    QString keyFile(const TunnelRecord& record) override { return keyFiles.value(record.TunnelName); }
    bool passwordOptional(const TunnelRecord& record) override { return !keyFile(record).isEmpty(); }
    bool askPassphrase(const QString& file, bool, QString& passphrase) override {
        note();
        passphraseAsks << file;
        if (passphrases.isEmpty())
            return false;
        passphrase = passphrases.takeFirst();
        return true;
    }
    bool answerQuestions(const SshQuestions& questions, QStringList& given) override {
        note();
        asked << questions;
        given = answers;
        return !answers.isEmpty();
    }

private:
    void note() {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offUiThreadCalls;
    }
};
