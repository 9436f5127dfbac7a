#include "ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::setInstance(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::setInstance(nullptr);
}

void ScriptedDialogs::onDialog(const QString& objectName, std::function<void(QDialog&)> handler) {
    m_handlers.append({objectName, std::move(handler)});
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Asked& a : m_asked) {
        result << a.text;
    }
    return result;
}

Dialogs::Button ScriptedDialogs::message(QWidget*, Kind kind, const QString& title, const QString& text,
                                         Buttons buttons, Button defaultButton) {
    m_asked.append({kind, title, text, buttons, defaultButton});
    return m_answers.isEmpty() ? defaultButton : m_answers.takeFirst();
}

std::optional<QString> ScriptedDialogs::input(QWidget*, const QString& title, const QString& label,
                                              const QString& text) {
    m_proposed.append(text);
    m_asked.append({Kind::Confirmation, title, label, Ok | Cancel, Ok});
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.takeFirst();
}

QString ScriptedDialogs::openFileName(QWidget*, const QString&, const QString&, const QString&) {
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString&, const QString&, const QString&) {
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::folderName(QWidget*, const QString&, const QString&) {
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

int ScriptedDialogs::exec(QDialog& dialog) {
    m_dialogsShown << dialog.objectName();
    for (int i = 0; i < m_handlers.size(); ++i) {
        if (m_handlers[i].first.isEmpty() || m_handlers[i].first == dialog.objectName()) {
            auto handler = m_handlers.takeAt(i).second;
            dialog.setResult(QDialog::Rejected);
            dialog.show();
            handler(dialog);
            dialog.hide();
            return dialog.result();
        }
    }
    return QDialog::Rejected;
}
