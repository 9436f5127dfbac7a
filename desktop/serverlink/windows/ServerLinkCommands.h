#pragma once

#include <QObject>
#include <QString>

#include "ServerLinkActions.h"

class QWidget;
class TDMData;

// The commands of the Server menu (GetDatabase1, Putdatabase1, Gettunnelsandpasswords1,
// Puttunnelsandpasswords1). Each asks "Are your sure?" (No the default; No contacts nothing), connects
// to the server named in servconfig, runs its exchange and shows the outcome. While one runs the window
// stays responsive and the other commands are refused (busy() is true).
class ServerLinkCommands : public QObject {
    Q_OBJECT

public:
    ServerLinkCommands(TDMData& data, ServerLinkActions::Hooks hooks, QObject* parent = nullptr);

    void GetDatabase(QWidget* parent);
    void PutDatabase(QWidget* parent);
    void GetTunnelsAndPasswords(QWidget* parent);
    void PutTunnelsAndPasswords(QWidget* parent);

    bool busy() const { return m_busy; }
    ServerLinkActions& actions() { return m_actions; }

    // English only, as the server's operators know it.
    static QString notConnectedText() { return QStringLiteral("YOU ARE NOT CONNECTED TO THE SERVER!!!"); }
    // The question asked before a server's TLS certificate is accepted for the first time.
    static QString certificateQuestion(const QString& address, const QString& fingerprint);
    // The warning shown once while "Use TLS" is off.
    static QString clearTextWarning();

signals:
    // An exchange started or ended (for disabling the menu items meanwhile).
    void busyChanged(bool busy);

private:
    using Action = ServerLinkActions::Outcome (ServerLinkActions::*)();
    void run(QWidget* parent, Action action, const char* doneText);
    bool CheckAndConnect(QWidget* parent);

    ServerLinkActions m_actions;
    bool m_busy = false;
};
