#include "FileCommands.h"

#include <QDialog>
#include <QFileInfo>

#include "Dialogs.h"
#include "KeyPathStore.h"
#include "SftpTarget.h"
#include "TDMData.h"
#include "TFrmSFTP.h"
#include "TFrmSFTPLogin.h"

FileCommands::FileCommands(TDMData& data, QObject* parent) : QObject(parent), m_data(data) {}

FileCommands::~FileCommands() {
    delete m_frmSFTP;
}

TFrmSFTP* FileCommands::FrmSFTP() const {
    return m_frmSFTP.data();
}

void FileCommands::setBusy(bool busy) {
    if (busy != m_busy) {
        m_busy = busy;
        emit busyChanged(busy);
    }
}

void FileCommands::SFTP2Click(QWidget* owner, int lang) {
    if (m_busy) {
        return;
    }
    TFrmSFTPLogin login(m_data, *this, owner);
    login.setLANG(lang);
    Dialogs::instance().exec(login);
}

void FileCommands::FileExplorer1Click(QWidget* owner, int lang) {
    if (m_busy) {
        return;
    }
    setBusy(true);
    auto* window = new TFrmSFTP(m_data, true, lang, owner);
    m_frmSFTP = window;
    window->FormShow();
    window->OpenLocalDir(m_data.MYAPPPATH());
    emit windowOpening(window);
    Dialogs::instance().exec(*window);
    delete m_frmSFTP;
    setBusy(false);
}

void FileCommands::OpenSFTPSession(QWidget* caller, const QString& host, int port, const QString& user,
                                   const QString& password, int lang, const QString& keyFile) {
    if (m_busy) {
        return;
    }
    setBusy(true);
    auto* window = new TFrmSFTP(m_data, false, lang, caller);
    m_frmSFTP = window;
    window->FormShow();
    const QPointer<QWidget> guard(caller);
    if (caller) {
        caller->setCursor(Qt::WaitCursor);
    }
    connect(
        window, &TFrmSFTP::sessionReady, this,
        [this, guard](const Result& result) {
            // Out of the session's signal first: the window (and its session) may be freed next.
            QMetaObject::invokeMethod(
                this, [this, guard, result] { finishOpening(guard, result); }, Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    SftpTarget target;
    target.host = host;
    target.port = port;
    target.user = user;
    target.password = password;
    // The key file given (typed in the log-in dialog, or the tunnel's own), else the one kept for this log-in.
    target.keyFile = keyFile.isEmpty() ? KeyPathStore(m_data.MYAPPPATH()).sftpKey(host, port, user) : keyFile;
    target.timeoutSeconds = 5;
    target.keyFolder = m_data.MYAPPPATH();
    window->startSession(target);
}

QString FileCommands::tunnelSessionKey(const QString& host, int port, const QString& user,
                                       const QString& tunnelKey) const {
    if (!tunnelKey.isEmpty() && QFileInfo(tunnelKey).isFile()) {
        return tunnelKey;
    }
    const QString kept = KeyPathStore(m_data.MYAPPPATH()).sftpKey(host, port, user);
    return kept.isEmpty() ? tunnelKey : kept;
}

void FileCommands::finishOpening(QPointer<QWidget> caller, const Result& result) {
    if (caller) {
        caller->unsetCursor();
    }
    if (!m_frmSFTP) {
        // The window went with its caller meanwhile.
        setBusy(false);
        emit sessionEnded(false);
        return;
    }
    if (!result) {
        delete m_frmSFTP;
        setBusy(false);
        Dialogs::error(caller, result.error());
        emit sessionEnded(false);
        return;
    }
    // A caller that is itself a modal dialog stays where it is (hiding it would end it); the session
    // window is modal over it.
    const bool hideCaller = caller && !qobject_cast<QDialog*>(caller.data());
    if (hideCaller) {
        caller->hide();
    }
    emit windowOpening(m_frmSFTP);
    Dialogs::instance().exec(*m_frmSFTP);
    if (hideCaller && caller) {
        caller->show();
    }
    delete m_frmSFTP;
    setBusy(false);
    emit sessionEnded(true);
}
