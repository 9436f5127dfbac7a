#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "Result.h"

class QWidget;
class TDMData;
class TFrmSFTP;

// The ways into the file manager: the SFTP log-in dialog (Tools → SFTP), explorer mode (Tools → File
// Manager) and SFTP mode on a host (the log-in dialog's Login, and a tunnel's SSH host). Only one file
// manager window exists at a time; while one opens or shows, busy() is true and new requests are refused.
class FileCommands : public QObject {
    Q_OBJECT

public:
    explicit FileCommands(TDMData& data, QObject* parent = nullptr);
    ~FileCommands() override;

    TDMData& data() { return m_data; }

    // Shows the SFTP log-in dialog modally.
    void SFTP2Click(QWidget* owner, int lang);
    // Shows the file manager in explorer mode on the program folder.
    void FileExplorer1Click(QWidget* owner, int lang);
    // Connects (off the UI thread: the caller keeps painting and shows the hourglass), lists the login
    // folder and the program folder, then shows the window modally; a failure tears the window down and
    // shows the error's text. sessionEnded() tells the outcome. The session logs in with `keyFile` (the one
    // typed in the log-in dialog, or the tunnel's own), else with the key kept for host, port and user.
    void OpenSFTPSession(QWidget* caller, const QString& host, int port, const QString& user, const QString& password,
                         int lang, const QString& keyFile = QString());
    // The key file a session on a tunnel's SSH server logs in with: the tunnel's own (`tunnelKey`) while
    // its file is there, else the one kept for host, port and user when there is one, else `tunnelKey`
    // (whose log-in then says the file is missing).
    QString tunnelSessionKey(const QString& host, int port, const QString& user, const QString& tunnelKey) const;

    bool busy() const { return m_busy; }
    // The file manager window while one exists (FrmSFTP).
    TFrmSFTP* FrmSFTP() const;

signals:
    void busyChanged(bool busy);
    // A window is about to be shown (explorer or SFTP mode).
    void windowOpening(TFrmSFTP* window);
    // OpenSFTPSession ended: true when the window was shown and closed, false when opening failed.
    void sessionEnded(bool shown);

private:
    void setBusy(bool busy);
    void finishOpening(QPointer<QWidget> caller, const Result& result);

    TDMData& m_data;
    QPointer<TFrmSFTP> m_frmSFTP;
    bool m_busy = false;
};
