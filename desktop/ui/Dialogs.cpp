#include "Dialogs.h"

#include <QApplication>
#include <QCoreApplication>

#include "QtDialogs.h"

namespace {
Dialogs* s_instance = nullptr;

QString applicationTitle() {
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Tarnwick") : name;
}
}  // namespace

Dialogs& Dialogs::instance() {
    static QtDialogs qtDialogs;
    return s_instance ? *s_instance : qtDialogs;
}

void Dialogs::setInstance(Dialogs* dialogs) {
    s_instance = dialogs;
}

void Dialogs::error(QWidget* parent, const QString& text) {
    instance().message(parent, Kind::Error, applicationTitle(), text, Ok, Ok);
}

void Dialogs::warning(QWidget* parent, const QString& text) {
    instance().message(parent, Kind::Warning, applicationTitle(), text, Ok, Ok);
}

void Dialogs::information(QWidget* parent, const QString& text) {
    instance().message(parent, Kind::Information, applicationTitle(), text, Ok, Ok);
}

bool Dialogs::question(QWidget* parent, const QString& text, Kind kind) {
    return instance().message(parent, kind, applicationTitle(), text, Buttons(Yes) | No, No) == Yes;
}

QString Dialogs::areYouSureText() {
    return QCoreApplication::translate("Dialogs", "Are your sure?");
}
