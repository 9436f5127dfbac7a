#pragma once

#include <QString>

#include "SshAuthenticator.h"
#include "TunnelRecord.h"

// What the tunnel controller needs from the window. Every call is made on the window's (UI) thread, in
// the order the commands give; each dialog is modal and returns when the user has answered.
class TunnelUi {
public:
    virtual ~TunnelUi() = default;

    // Appends one line to the log pane.
    virtual void log(const QString& line) = 0;
    // Error dialog with OK.
    virtual void showError(const QString& text) = 0;
    // Information dialog with OK.
    virtual void showInformation(const QString& text) = 0;
    // Confirmation with OK and Cancel for a new server key; true for OK. A connecting thread waits for
    // the answer meanwhile.
    virtual bool confirmHostKey(const QString& text) = 0;
    // The credentials of a tunnel about to start (stored ones, or asked for when blank); false when
    // the user cancels.
    virtual bool userPass(const TunnelRecord& record, QString& user, QString& password) = 0;
    // The private key file the tunnel logs in with (empty: none).
    virtual QString keyFile(const TunnelRecord&) { return QString(); }
    // Whether the tunnel may start without a password (an SSH agent, or its key file): Start All's rule.
    virtual bool passwordOptional(const TunnelRecord&) { return false; }
    // The passphrase of a key file (`again` after a wrong one); false when the user cancels. A connecting
    // thread waits for the answer meanwhile.
    virtual bool askPassphrase(const QString& keyFile, bool again, QString& passphrase) {
        Q_UNUSED(keyFile) Q_UNUSED(again) Q_UNUSED(passphrase) return false;
    }
    // The answers to a server's keyboard-interactive questions; false when the user cancels.
    virtual bool answerQuestions(const SshQuestions& questions, QStringList& answers) {
        Q_UNUSED(questions) Q_UNUSED(answers) return false;
    }
    // The Log tab shows the log pane again (not the record list).
    virtual void clearRecordListFlag() {}
};
