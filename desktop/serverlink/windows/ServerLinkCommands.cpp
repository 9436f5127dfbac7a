#include "ServerLinkCommands.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "Dialogs.h"
#include "ServerLinkSettings.h"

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

QString ServerLinkCommands::certificateQuestion(const QString& address, const QString& fingerprint) {
    return tr("The authenticity of server can not be verified.") + QLatin1Char('\n') +
           tr("SHA-256 fingerprint of the TLS certificate received from server %1: %2.").arg(address, fingerprint) +
           QLatin1Char('\n') + tr("TarnwickServer writes its fingerprint into its log at every start.") +
           QLatin1Char('\n') + tr("Are you sure you want to continue connecting?");
}

QString ServerLinkCommands::clearTextWarning() {
    return tr("\"Use TLS\" is off: the server's user name and password and all data travel over the network in "
              "clear text. Use this only on a trusted network.");
}

bool ServerLinkCommands::CheckAndConnect(QWidget* parent) {
    if (!ServerLinkSettings::useTls() && !ServerLinkSettings::plainWarningShown()) {
        QApplication::restoreOverrideCursor();
        Dialogs::warning(parent, clearTextWarning());
        QApplication::setOverrideCursor(Qt::BusyCursor);
        ServerLinkSettings::setPlainWarningShown(true);
    }
    Result r = m_actions.CheckAndConnect();
    if (!r && !m_actions.unknownCertificate().isEmpty()) {
        // First contact over TLS: the user compares the fingerprint with the server's and accepts it.
        QApplication::restoreOverrideCursor();
        const bool accepted =
            Dialogs::instance().message(parent, Dialogs::Kind::Confirmation, QString(),
                                        certificateQuestion(m_actions.unknownCertificateAddress(),
                                                            m_actions.unknownCertificate()),
                                        Dialogs::Buttons(Dialogs::Ok) | Dialogs::Cancel, Dialogs::Cancel) == Dialogs::Ok;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        if (accepted) {
            m_actions.acceptCertificate();
            r = m_actions.CheckAndConnect();
        } else {
            r = Result::failure(tr("The server's certificate was not accepted."));
        }
    }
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
