// TFormTarnwick: log-in hand-over, tray icon, hiding, About, the information line, the start-up boxes
// and closing.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>

#include "AppIcon.h"
#include "Autostart.h"
#include "Dialogs.h"
#include "InfoLine.h"
#include "ServerLinkCommands.h"
#include "ShellSettings.h"
#include "TDMData.h"
#include "TFrmAbout.h"
#include "TunnelListModel.h"
#include "tarnwickf.h"

void TFormTarnwick::allowPublicAddress() {
    if (!m_info->publicAllowed()) {
        m_info->setPublicAllowed(true);
        m_info->refresh(ShellSettings::ipInfoUrl());
    }
}

void TFormTarnwick::afterLogin() {
    allowPublicAddress();
    addTrayIcon();
    if (!m_ChHide->isChecked() || !canHide()) {
        show();
    }
    if (m_ChActive->isChecked()) {
        // Start All exactly as the toolbar button does (nothing happens while it is disabled), once the
        // window is up and the event loop runs, so the window paints while the tunnels connect.
        QMetaObject::invokeMethod(
            this, [this] { action(QStringLiteral("tbtnStart"))->trigger(); }, Qt::QueuedConnection);
    }
}

void TFormTarnwick::popupToolsFromLogin(const QPoint& globalPos) {
    FromLogin = true;
    menu(QStringLiteral("ToolsMenu"))->popup(globalPos);
}

void TFormTarnwick::addTrayIcon() {
    if (m_tray) {
        return;
    }
    m_tray = new QSystemTrayIcon(AppIcon::icon(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setToolTip(QStringLiteral("Tarnwick"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
            menu(QStringLiteral("TryMenu"))->popup(QCursor::pos());
        }
    });
    m_tray->show();
}

bool TFormTarnwick::canHide() const {
    return m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TFormTarnwick::hideToTray() {
    if (canHide()) {
        hide();
    }
}

void TFormTarnwick::showFromTray() {
    show();
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

void TFormTarnwick::about() {
    TFrmAbout::About(this, m_data.MYAPPPATH());
}

void TFormTarnwick::updateInfoText() {
    m_STInfo->setText(m_info->text());
}

void TFormTarnwick::checkBoxClicked() {
    WriteSettings(1);
}

void TFormTarnwick::startWithWinClicked() {
    const Autostart entry(QStringLiteral("tarnwick"));
    const Result r = m_ChAddWinStartup->isChecked()
                         ? entry.enable(QStringLiteral("Tarnwick"), QCoreApplication::applicationFilePath())
                         : entry.disable();
    if (!r) {
        // The entry cannot be written: the box goes back to its stored state.
        m_ChAddWinStartup->setChecked(ShellSettings::readStartup().startWithWin);
        Dialogs::information(this, tr("Tarnwick must be Run as Administrator!"));
        return;
    }
    WriteSettings(2);
}

void TFormTarnwick::closeEvent(QCloseEvent* event) {
    if (m_serverLink && m_serverLink->busy()) {
        // An exchange with the server runs: the window goes away now and closing goes on once it ends.
        event->ignore();
        m_closePending = true;
        hide();
        return;
    }
    if (m_tunnels && m_tunnels->busy()) {
        // A tunnel command runs (a tunnel connects): the window goes away now, the connect in progress is
        // abandoned (its socket closed), no further tunnel of the command starts, and closing goes on once
        // the command has returned, which is within one poll slice of the connect.
        event->ignore();
        m_closePending = true;
        hide();
        m_tunnels->cancelAll();
        return;
    }
    event->accept();
    if (m_closing) {
        return;
    }
    m_closing = true;
    // 1. The filter list.
    m_model->filter().clear();
    // 2. Every tunnel stops; when that fails nothing more is done, but the window still closes.
    if (!m_stopAllTunnels || m_stopAllTunnels()) {
        // 3. Statements and the store.
        m_data.closeDatabase();
        // 4. The window state.
        WriteRegWindowState();
    }
    emit closed();
}
