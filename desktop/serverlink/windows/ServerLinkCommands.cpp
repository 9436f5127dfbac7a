#include "ServerLinkCommands.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "Dialogs.h"

ServerLinkCommands::ServerLinkCommands(TDMData& data, ServerLinkActions::Hooks hooks, QObject* parent)
    : QObject(parent), m_actions(data, std::move(hooks)) {}

void ServerLinkCommands::GetDatabase(QWidget* parent) {
    run(parent, &ServerLinkActions::GetDatabase, QT_TR_NOOP("Database received."));
}

void ServerLinkCommands::PutDatabase(QWidget* parent) {
    run(parent, &ServerLinkActions::PutDatabase, QT_TR_NOOP("Database sended."));
}

void ServerLinkCommands::GetTunnelsAndPasswords(QWidget* parent) {
    run(parent, &ServerLinkActions::GetTunnelsTLogins, QT_TR_NOOP("Data received."));
}

void ServerLinkCommands::PutTunnelsAndPasswords(QWidget* parent) {
    run(parent, &ServerLinkActions::PutTunnelsTLogins, QT_TR_NOOP("Data sended."));
}

bool ServerLinkCommands::CheckAndConnect(QWidget* parent) {
    const Result r = m_actions.CheckAndConnect();
    if (!r) {
        QApplication::restoreOverrideCursor();
        Dialogs::error(parent, notConnectedText() + QStringLiteral("\n\r") + r.error());
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    return r.ok();
}

void ServerLinkCommands::run(QWidget* parent, Action action, const char* doneText) {
    if (m_busy) {
        return;
    }
    m_busy = true;
    emit busyChanged(true);
    // The window stays usable during the call and may be closed meanwhile.
    QPointer<QWidget> window(parent);
    if (Dialogs::question(parent, Dialogs::areYouSureText(), Dialogs::Kind::Warning)) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        std::optional<ServerLinkActions::Outcome> outcome;
        if (CheckAndConnect(window.data())) {
            outcome = (m_actions.*action)();
        }
        QApplication::restoreOverrideCursor();
        if (outcome) {
            switch (outcome->kind) {
                case ServerLinkActions::Outcome::Kind::Done:
                    Dialogs::information(window.data(), tr(doneText));
                    break;
                case ServerLinkActions::Outcome::Kind::ServerError:
                    Dialogs::error(window.data(), outcome->text);
                    break;
                case ServerLinkActions::Outcome::Kind::Failed:
                    Dialogs::information(window.data(), outcome->text);
                    break;
            }
        }
    }
    m_busy = false;
    emit busyChanged(false);
}
