// TFormTarnwick: the tunnels. The Add / Edit commands, "Passwords" and the change-credentials button run
// the store's commands; Start / Restart / Stop, the three toolbar buttons and "Delete host key" run the
// engine. The window is the engine's TunnelUi. A command of the engine lets the window paint (and take
// clicks) while a tunnel connects: the tunnel shows "Connecting…" on its row and in the status bar, Stop
// and Stop All cancel it at once, and the commands that must wait are disabled meanwhile.
#include <QAction>
#include <memory>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include "Dialogs.h"
#include "HostKeyStore.h"
#include "KeyPathStore.h"
#include "LoginQuestionsDialog.h"
#include "ServerLinkCommands.h"
#include "SupervisionSettings.h"
#include "TDMData.h"
#include "TunnelCommands.h"
#include "TunnelListModel.h"
#include "UserPassMode.h"
#include "tarnwickf.h"

namespace {

const char* const kAddEdit[] = {"New1", "Edit1", "Copy1", "Remove1", "Removeall1"};
const char* const kFunctions[] = {"PStart", "PRestart", "PStop", "Deletehostkey1", "Passwords1"};
const char* const kAll[] = {"tbtnStart", "tbtnRestart", "tbtnStop"};
// The commands that wait while a tunnel command runs (Stop and Stop All do not: they cancel it).
const char* const kMustWait[] = {"New1",       "Edit1",     "Copy1",          "Remove1",    "Removeall1",
                                 "PStart",     "PRestart",  "Deletehostkey1", "Passwords1", "ChUser",
                                 "ChPassword", "ChAllUser", "ChAllPassword",  "tbtnStart",  "tbtnRestart"};
const std::pair<const char*, UserPassMode> kPassModes[] = {{"ChUser", UserPassMode::ChangeUser},
                                                           {"ChPassword", UserPassMode::ChangePassword},
                                                           {"ChAllUser", UserPassMode::ChangeAllUsers},
                                                           {"ChAllPassword", UserPassMode::ChangeAllPasswords}};

// A deleted tunnel takes its choice about reconnecting with it (no ID: every tunnel was deleted); the
// settings are written only when there is something to take out.
void forgetReconnectChoice(TunnelController& engine, std::optional<qint64> id) {
    TunnelController::Supervision supervision = SupervisionSettings::read();
    const bool changed = id ? supervision.noReconnect.remove(*id) : !supervision.noReconnect.isEmpty();
    if (!changed) {
        return;
    }
    if (!id) {
        supervision.noReconnect.clear();
    }
    SupervisionSettings::write(supervision);
    engine.setSupervision(supervision);
}

}  // namespace

void TFormTarnwick::buildTunnels() {
    // The known host keys are read once, here at the program's start.
    m_keys = std::make_unique<HostKeyStore>(m_data.MYAPPPATH());
    m_tunnels = new TunnelController(*m_keys, *this, this);
    m_tunnels->setObjectName(QStringLiteral("TunnelController"));
    connect(m_tunnels, &TunnelController::runningChanged, this, &TFormTarnwick::runningChanged);
    connect(m_tunnels, &TunnelController::toolbarChanged, this, [this] {
        if (m_followEngineToolbar) {
            m_toolbar = m_tunnels->toolbar();
            applyToolbar();
        }
    });
    connect(m_tunnels, &TunnelController::busyChanged, this, [this](bool busy) {
        applyTunnelsBusy(busy);
        if (!busy && m_closePending) {
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
    });
    // "Connecting…" in the status bar and on the tunnel's row while it connects.
    auto* connecting = new QLabel(statusBar());
    connecting->setObjectName(QStringLiteral("StatusConnecting"));
    connecting->hide();
    statusBar()->addPermanentWidget(connecting);
    connect(m_tunnels, &TunnelController::stateChanged, this, [this, connecting](qint64 id, int state) {
        if (state == TunnelController::Connecting) {
            m_model->setConnectingId(id);
            const int row = m_model->rowOfId(id);
            const std::optional<TunnelRecord> r = m_model->record(row);
            connecting->setText(tr("Connecting… %1").arg(r ? r->TunnelName : QString()).trimmed());
            connecting->show();
        } else if (m_model->connectingId() == id) {
            m_model->setConnectingId(0);
            connecting->hide();
        }
        // Stop of the connecting tunnel is offered while it connects.
        if (m_tunnels->busy()) {
            applyTunnelsBusy(true);
        }
    });

    TunnelHooks hooks;
    hooks.isRunning = [this](qint64 id) { return m_tunnels->isRunning(id); };
    // Removing tunnels stops them; once none runs, the toolbar offers Start All only.
    hooks.stopTunnel = [this](qint64 id) {
        const bool ok = m_tunnels->Deletetunnel(id);
        toolbarAfterRemoval();
        return ok;
    };
    hooks.stopAll = [this] {
        const bool ok = m_tunnels->DeleteAlltunnel();
        toolbarAfterRemoval();
        return ok;
    };
    hooks.clearFilter = [this] { Original(); };
    hooks.reloadList = [this] {
        if (const Result r = reloadTunnels(); !r) {
            Dialogs::error(this, r.error());
        }
    };
    // The user and password the tunnel's running client ("newtunnelNEW_" + ID) logged in with.
    hooks.runningCredentials = [this](qint64 id) -> std::optional<SshCredentials> {
        if (const TunnelClient* client = m_tunnels->findClient(id)) {
            return SshCredentials{client->user(), client->password()};
        }
        return std::nullopt;
    };
    m_commands = std::make_unique<TunnelCommands>(m_data, std::move(hooks));

    for (const char* name : kAddEdit) {
        const QString n = QLatin1String(name);
        connect(action(n), &QAction::triggered, this, [this, n] { runAddEdit(n); });
        m_ready.insert(n);
    }
    for (const char* name : kFunctions) {
        const QString n = QLatin1String(name);
        connect(action(n), &QAction::triggered, this, [this, n] { runFunction(n); });
        m_ready.insert(n);
    }
    for (const char* name : kAll) {
        const QString n = QLatin1String(name);
        connect(action(n), &QAction::triggered, this, [this, n] { runAll(n); });
        m_ready.insert(n);
    }
    // Choosing a mode only moves the check mark; the button's body runs the checked one.
    for (const auto& mode : kPassModes) {
        m_ready.insert(QLatin1String(mode.first));
    }

    setStopAllTunnelsHook([this] { return m_tunnels->DeleteAlltunnel(); });
    buildTunnelStates();
}

void TFormTarnwick::toolbarAfterRemoval() {
    if (m_running.isEmpty() && !m_tunnels->busy()) {
        m_toolbar = {true, false, false};
        applyToolbar();
    }
}

void TFormTarnwick::applyTunnelsBusy(bool busy) {
    for (const char* name : kMustWait) {
        if (busy) {
            m_ready.remove(QLatin1String(name));
        } else {
            m_ready.insert(QLatin1String(name));
        }
    }
    applyReadiness();
    if (busy) {
        for (const char* name : kMustWait) {
            if (QAction* a = action(QLatin1String(name))) {
                a->setEnabled(false);
            }
        }
        if (auto* b = findChild<QToolButton*>(QStringLiteral("btnPassControl"))) {
            b->setEnabled(false);
        }
    }
    // Stop cancels the tunnel that connects; Stop All ends the whole command.
    if (m_tunnels->isConnecting() || m_model->connectingId() != 0) {
        action(QStringLiteral("PStop"))->setEnabled(true);
        action(QStringLiteral("tbtnStop"))->setEnabled(true);
    }
}

bool TFormTarnwick::tunnelsIdle() const {
    return m_tunnels && !m_tunnels->busy() && !m_closePending && !(m_serverLink && m_serverLink->busy());
}

QList<TunnelRecord> TFormTarnwick::shownTunnels() const {
    QList<TunnelRecord> rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (std::optional<TunnelRecord> r = m_model->record(row)) {
            rows.append(*r);
        }
    }
    return rows;
}

void TFormTarnwick::runAddEdit(const QString& name) {
    if (!tunnelsIdle()) {
        return;
    }
    if (name == QLatin1String("New1")) {
        m_commands->New(this);
        return;
    }
    if (name == QLatin1String("Removeall1")) {
        if (m_commands->RemoveAll(this, m_model->rowCount() == 0)) {
            forgetReconnectChoice(*m_tunnels, std::nullopt);
        }
        return;
    }
    const std::optional<TunnelRecord> current = currentTunnel();
    if (!current) {
        return;
    }
    if (name == QLatin1String("Edit1")) {
        m_commands->Edit(this, *current);
    } else if (name == QLatin1String("Copy1")) {
        m_commands->Copy(this, *current);
    } else if (name == QLatin1String("Remove1")) {
        if (m_commands->Remove(this, *current)) {
            forgetReconnectChoice(*m_tunnels, current->ID);
        }
    }
}

void TFormTarnwick::runPassControl() {
    if (!tunnelsIdle() || m_model->rowCount() == 0) {
        return;
    }
    for (const auto& [name, mode] : kPassModes) {
        if (action(QLatin1String(name))->isChecked()) {
            const std::optional<TunnelRecord> current = currentTunnel();
            m_commands->PassControl(this, current ? &*current : nullptr, mode);
            return;
        }
    }
}

void TFormTarnwick::runFunction(const QString& name) {
    const std::optional<TunnelRecord> current = currentTunnel();
    if (!current) {
        return;
    }
    if (name == QLatin1String("PStop") && m_tunnels->isConnecting() && !m_closePending) {
        // Cancels the tunnel that connects (or stops another one); the running command goes on.
        m_tunnels->Stop(*current);
        return;
    }
    if (!tunnelsIdle()) {
        return;
    }
    if (name == QLatin1String("PStart")) {
        if (m_tunnels->Start(*current, m_model->rowCount())) {
            m_toolbar.stopAll = true;
            if (m_running.size() == m_model->rowCount()) {
                m_toolbar = {false, true, true};
            }
            applyToolbar();
        }
    } else if (name == QLatin1String("PStop")) {
        if (m_tunnels->Stop(*current) && m_running.isEmpty()) {
            m_toolbar = {true, false, false};
            applyToolbar();
        }
    } else if (name == QLatin1String("PRestart")) {
        // Stopping one tunnel cannot fail, so Stop All is enabled whatever the new start does.
        m_tunnels->Restart(*current);
        m_toolbar.stopAll = true;
        applyToolbar();
    } else if (name == QLatin1String("Deletehostkey1")) {
        m_tunnels->Deletehostkey(*current);
    } else if (name == QLatin1String("Passwords1")) {
        m_commands->Passwords(this, *current);
    }
}

void TFormTarnwick::runAll(const QString& name) {
    if (name == QLatin1String("tbtnStop") && m_tunnels->isConnecting() && !m_closePending) {
        // Ends the running command: the connect in progress is abandoned and no further tunnel starts; the
        // command, once it has ended, leaves the toolbar where Stop All put it.
        m_tunnels->StopAll();
        m_toolbar = m_tunnels->toolbar();
        applyToolbar();
        return;
    }
    if (!tunnelsIdle()) {
        return;
    }
    const QList<TunnelRecord> rows = shownTunnels();
    // The buttons follow the engine while the command runs.
    m_followEngineToolbar = true;
    if (name == QLatin1String("tbtnStart")) {
        m_tunnels->StartAll(rows);
    } else if (name == QLatin1String("tbtnRestart")) {
        m_tunnels->RestartAll(rows);
    } else {
        m_tunnels->StopAll();
    }
    m_followEngineToolbar = false;
    if (name == QLatin1String("tbtnStop") || !rows.isEmpty()) {
        // Where the command ended (the engine tells only changes of its own state).
        m_toolbar = m_tunnels->toolbar();
        applyToolbar();
    }
    if (name != QLatin1String("tbtnStop") && !rows.isEmpty() && !m_closePending) {
        // Starting every tunnel walks the list and comes back to its first row.
        goToFirstRow();
    }
}

void TFormTarnwick::goToFirstRow() {
    if (m_model->rowCount() > 0) {
        const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column()
                                                            : static_cast<int>(TunnelListModel::TunnelName);
        m_grid->setCurrentIndex(m_model->index(0, column));
    }
}

void TFormTarnwick::runningChanged(qint64 id, bool running) {
    if (running) {
        m_running.insert(id);
    } else {
        m_running.remove(id);
    }
    RemarkRows();
}

void TFormTarnwick::applyToolbar() {
    const bool connecting = m_tunnels && m_tunnels->isConnecting();
    const bool states[] = {m_toolbar.startAll, m_toolbar.restartAll, m_toolbar.stopAll || connecting};
    for (int i = 0; i < 3; ++i) {
        const QString name = QLatin1String(kAll[i]);
        if (QAction* a = action(name)) {
            a->setEnabled(states[i] && m_ready.contains(name));
        }
    }
}

bool TFormTarnwick::UserPass(QString& user, QString& password) {
    const std::optional<TunnelRecord> current = currentTunnel();
    return current && m_commands->UserPass(this, *current, user, password);
}

bool TFormTarnwick::UserPassFromLogins(QString& user, QString& password) {
    const std::optional<TunnelRecord> current = currentTunnel();
    return current && m_commands->UserPassFromLogins(this, *current, user, password);
}

void TFormTarnwick::log(const QString& line) {
    appendLog(line);
}

void TFormTarnwick::showError(const QString& text) {
    // Once the window closes, the rest of a running command goes on without dialogs.
    if (!m_closePending) {
        Dialogs::error(this, text);
    }
}

void TFormTarnwick::showInformation(const QString& text) {
    if (!m_closePending) {
        Dialogs::information(this, text);
    }
}

bool TFormTarnwick::confirmHostKey(const QString& text) {
    if (m_closePending) {
        return false;
    }
    return Dialogs::instance().message(this, Dialogs::Kind::Confirmation, windowTitle(), text,
                                       Dialogs::Buttons(Dialogs::Ok) | Dialogs::Cancel, Dialogs::Ok) == Dialogs::Ok;
}

bool TFormTarnwick::userPass(const TunnelRecord& record, QString& user, QString& password) {
    return !m_closePending && m_commands->UserPass(this, record, user, password);
}

QString TFormTarnwick::keyFile(const TunnelRecord& record) {
    return KeyPathStore(m_data.MYAPPPATH()).tunnelKey(record);
}

bool TFormTarnwick::passwordOptional(const TunnelRecord& record) {
    return KeyPathStore::passwordOptional(keyFile(record));
}

bool TFormTarnwick::askPassphrase(const QString& keyFile, bool again, QString& passphrase) {
    if (m_closePending) {
        return false;
    }
    std::unique_ptr<LoginQuestionsDialog> dialog(LoginQuestionsDialog::passphrase(keyFile, again, this));
    if (Dialogs::instance().exec(*dialog) != QDialog::Accepted) {
        return false;
    }
    passphrase = dialog->answers().value(0);
    return true;
}

bool TFormTarnwick::answerQuestions(const SshQuestions& questions, QStringList& answers) {
    if (m_closePending) {
        return false;
    }
    LoginQuestionsDialog dialog(questions.intro(), LoginQuestionsDialog::questionsOf(questions.questions), this);
    if (Dialogs::instance().exec(dialog) != QDialog::Accepted) {
        return false;
    }
    answers = dialog.answers();
    return true;
}

void TFormTarnwick::clearRecordListFlag() {
    setRecordListFlag(false);
}
