#include "TarnwickStart.h"

#include <QDialog>

#include "Dialogs.h"
#include "ShowRequest.h"
#include "TDMData.h"
#include "TFrmVhod.h"
#include "TfmFileView.h"
#include "tarnwickf.h"

TarnwickStart::TarnwickStart(const QString& dataFolder) : m_data(std::make_unique<TDMData>(dataFolder)) {}

TarnwickStart::~TarnwickStart() {
    m_showRequest.reset();
    m_login.reset();
    m_main.reset();
    m_fileView.reset();
}

bool TarnwickStart::start(const QStringList& arguments) {
    m_main = std::make_unique<TFormTarnwick>(*m_data);
    const Result created = m_main->create();
    if (!created) {
        Dialogs::error(nullptr, created.error());
        m_failed = true;
        return false;
    }
    m_login = std::make_unique<TFrmVhod>(m_data->ABSDatabase1());
    QObject::connect(m_login.get(), &TFrmVhod::toolsRequested, m_main.get(), &TFormTarnwick::popupToolsFromLogin);
    QObject::connect(m_login.get(), &TFrmVhod::settingsRequested, m_main.get(),
                     [this] { m_main->openSettings(m_login.get()); });
    m_main->setPinSavedHook([this](const QString& pin) { m_login->setPINCODE(pin); });
    // The program-wide text viewer (tools' output, the file manager's viewer and log).
    m_fileView = std::make_unique<TfmFileView>();
    // A second start tells this copy to show itself: the main window once the PIN was given, else the
    // log-in window comes to the front (the PIN still guards the main window).
    m_showRequest = std::make_unique<ShowRequest>();
    QObject::connect(m_showRequest.get(), &ShowRequest::showRequested, m_main.get(), [this] {
        if (m_open) {
            m_main->showFromTray();
        } else if (m_login->isVisible()) {
            m_login->raise();
            m_login->activateWindow();
        }
    });
    if (const Result listening = m_showRequest->listen(m_data->MYAPPPATH()); !listening) {
        m_main->appendLog(listening.error());
    }

    if (arguments.value(0) == QLatin1String("StartNoLogin")) {
        // No log-in, no tray icon, no automatic start; shown whatever "Hide on startup" says.
        m_open = true;
        m_main->show();
        return true;
    }
    if (Dialogs::instance().exec(*m_login) != QDialog::Accepted) {
        return false;
    }
    m_open = true;
    m_main->afterLogin();
    return true;
}
