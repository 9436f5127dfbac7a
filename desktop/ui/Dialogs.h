#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QWidget;

// Every modal message box, question, input box, file picker and modal window of the program goes through
// this service. The Qt implementation shows the real thing; tests install a scripted one that answers
// and records what was asked.
class Dialogs {
public:
    enum class Kind { Error, Warning, Information, Confirmation };
    enum Button { NoButton = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, YesToAll = 0x10 };
    Q_DECLARE_FLAGS(Buttons, Button)

    virtual ~Dialogs() = default;

    // A message box; returns the button pressed (the default button when the box is closed otherwise).
    virtual Button message(QWidget* parent, Kind kind, const QString& title, const QString& text, Buttons buttons,
                           Button defaultButton) = 0;
    // A one-line input box; nullopt when cancelled.
    virtual std::optional<QString> input(QWidget* parent, const QString& title, const QString& label,
                                         const QString& text) = 0;
    // File and folder pickers; an empty string when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& file,
                                 const QString& filter) = 0;
    virtual QString folderName(QWidget* parent, const QString& caption, const QString& folder) = 0;
    // Runs one of our own modal windows; returns its result code (QDialog::Accepted / Rejected).
    virtual int exec(QDialog& dialog) = 0;

    // The service in use (the Qt one unless a test installed another; the caller keeps ownership).
    static Dialogs& instance();
    static void setInstance(Dialogs* dialogs);

    // Shorthands with the usual buttons: an error, a warning, an information (OK), and a question with
    // Yes and No, No being the default; true for Yes.
    static void error(QWidget* parent, const QString& text);
    static void warning(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    static bool question(QWidget* parent, const QString& text, Kind kind = Kind::Confirmation);
    // "Are your sure?" in the current language, asked before destructive commands.
    static QString areYouSureText();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dialogs::Buttons)
