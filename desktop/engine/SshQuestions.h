#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One question of a keyboard-interactive log-in, as the server sends it.
struct SshQuestion {
    QString text;
    bool echo = false;
};

// The server's questions of one keyboard-interactive round.
struct SshQuestions {
    QString name;
    QString instruction;
    QList<SshQuestion> questions;

    // The text above the questions: the round's name and its instruction, each on a line of its own.
    QString intro() const {
        QString text = name.trimmed();
        if (!instruction.trimmed().isEmpty()) {
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + instruction.trimmed();
        }
        return text;
    }
};

Q_DECLARE_METATYPE(SshQuestions)
