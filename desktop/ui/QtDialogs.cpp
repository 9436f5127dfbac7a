#include "QtDialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton toStandard(Dialogs::Button b) {
    switch (b) {
        case Dialogs::Ok:
            return QMessageBox::Ok;
        case Dialogs::Cancel:
            return QMessageBox::Cancel;
        case Dialogs::Yes:
            return QMessageBox::Yes;
        case Dialogs::No:
            return QMessageBox::No;
        case Dialogs::YesToAll:
            return QMessageBox::YesToAll;
        default:
            return QMessageBox::NoButton;
    }
}

QMessageBox::Icon toIcon(Dialogs::Kind kind) {
    switch (kind) {
        case Dialogs::Kind::Error:
            return QMessageBox::Critical;
        case Dialogs::Kind::Warning:
            return QMessageBox::Warning;
        case Dialogs::Kind::Information:
            return QMessageBox::Information;
        case Dialogs::Kind::Confirmation:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

Dialogs::Button QtDialogs::message(QWidget* parent, Kind kind, const QString& title, const QString& text,
                                   Buttons buttons, Button defaultButton) {
    QMessageBox box(toIcon(kind), title, text, QMessageBox::NoButton, parent);
    for (Button b : {Yes, No, Ok, Cancel, YesToAll}) {
        if (buttons.testFlag(b)) {
            box.addButton(toStandard(b));
        }
    }
    if (defaultButton != NoButton) {
        box.setDefaultButton(toStandard(defaultButton));
        box.setEscapeButton(toStandard(buttons.testFlag(Cancel) ? Cancel : buttons.testFlag(No) ? No : defaultButton));
    }
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return Ok;
        case QMessageBox::Cancel:
            return Cancel;
        case QMessageBox::Yes:
            return Yes;
        case QMessageBox::No:
            return No;
        case QMessageBox::YesToAll:
            return YesToAll;
        default:
            return defaultButton;
    }
}

std::optional<QString> QtDialogs::input(QWidget* parent, const QString& title, const QString& label,
                                        const QString& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return answer;
}

QString QtDialogs::openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, file, filter);
}

QString QtDialogs::folderName(QWidget* parent, const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

int QtDialogs::exec(QDialog& dialog) {
    return dialog.exec();
}
