#pragma once

#include "Dialogs.h"

// The real dialogs.
class QtDialogs : public Dialogs {
public:
    Button message(QWidget* parent, Kind kind, const QString& title, const QString& text, Buttons buttons,
                   Button defaultButton) override;
    std::optional<QString> input(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter) override;
    QString folderName(QWidget* parent, const QString& caption, const QString& folder) override;
    int exec(QDialog& dialog) override;
};
