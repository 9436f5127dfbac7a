#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "Dialogs.h"

// The dialogs seam for tests: records every message, question and picker, answers from a script
// (or with the default button), and runs our own modal windows through handlers instead of a nested
// event loop. Installs itself for its lifetime.
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        Kind kind;
        QString title;
        QString text;
        Buttons buttons;
        Button defaultButton;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers for the next message boxes, in order; when none is queued the default button is pressed.
    void answer(Button button) { m_answers.append(button); }
    void answerInput(const std::optional<QString>& text) { m_inputs.append(text); }
    void answerFile(const QString& path) { m_files.append(path); }
    // Handles the next modal window of the given objectName (empty: any): the handler may fill the
    // window and press its buttons; the window's result() is returned.
    void onDialog(const QString& objectName, std::function<void(QDialog&)> handler);

    const QList<Asked>& asked() const { return m_asked; }
    QStringList texts() const;
    const QStringList& dialogsShown() const { return m_dialogsShown; }
    // The text each input box proposed, in order.
    const QStringList& proposedInputs() const { return m_proposed; }
    void clear() { m_asked.clear(); }

    Button message(QWidget* parent, Kind kind, const QString& title, const QString& text, Buttons buttons,
                   Button defaultButton) override;
    std::optional<QString> input(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter) override;
    QString folderName(QWidget* parent, const QString& caption, const QString& folder) override;
    int exec(QDialog& dialog) override;

private:
    QList<Asked> m_asked;
    QList<Button> m_answers;
    QList<std::optional<QString>> m_inputs;
    QStringList m_files;
    QList<std::pair<QString, std::function<void(QDialog&)>>> m_handlers;
    QStringList m_dialogsShown;
    QStringList m_proposed;
};
