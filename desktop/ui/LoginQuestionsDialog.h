#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What an SSH log-in asks the user: a key file's passphrase, or the server's own questions of a
// keyboard-interactive log-in. One edit per question; answers that must not show are masked. Shown through
// Dialogs::exec(); the answers live only in the dialog and in the caller's memory.
class LoginQuestionsDialog : public QDialog {
    Q_OBJECT

public:
    struct Question {
        QString text;
        bool echo = false;
    };

    LoginQuestionsDialog(const QString& intro, const QList<Question>& questions, QWidget* parent = nullptr);

    // The dialog of a key file's passphrase (again: the one given before was wrong).
    static LoginQuestionsDialog* passphrase(const QString& keyFile, bool again, QWidget* parent);
    // The questions of a list whose items have `text` and `echo` (a server's keyboard-interactive round).
    template <typename List>
    static QList<Question> questionsOf(const List& list) {
        QList<Question> out;
        for (const auto& q : list) {
            out.append({q.text, q.echo});
        }
        return out;
    }

    QStringList answers() const;

private:
    QLabel* m_intro = nullptr;
    QList<QLineEdit*> m_edits;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
