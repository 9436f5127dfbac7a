#include "TunnelCommands.h"

#include "Dialogs.h"
#include "KeyPathStore.h"
#include "StoreTexts.h"
#include "TDMData.h"
#include "TFormTunnelConfig.h"
#include "TFrmLogins.h"
#include "TFrmUserPass.h"
#include "TFrmUserPassControl.h"
#include "TunnelStore.h"

TunnelCommands::TunnelCommands(TDMData& data, TunnelHooks hooks) : m_data(data), m_hooks(std::move(hooks)) {}

bool TunnelCommands::isRunning(qint64 id) const {
    return m_hooks.isRunning && m_hooks.isRunning(id);
}

void TunnelCommands::reload() {
    if (m_hooks.reloadList) {
        m_hooks.reloadList();
    }
}

// Shows the editor until it is cancelled or what was typed is stored; a store failure is shown and the
// editor comes back with the typed values.
bool TunnelCommands::store(QWidget* parent, TFormTunnelConfig& dialog) {
    TunnelStore tunnels(m_data);
    while (Dialogs::instance().exec(dialog) == QDialog::Accepted) {
        qint64 id = 0;
        Result r = tunnels.InsUpdtarnwick(dialog.record(), &id);
        if (r) {
            // The key file is kept beside the database, under the stored name.
            TunnelRecord stored = dialog.record();
            stored.ID = id;
            r = KeyPathStore(m_data.MYAPPPATH()).setTunnelKey(stored, dialog.keyFile());
        }
        if (r) {
            reload();
            return true;
        }
        Dialogs::error(parent, r.error());
    }
    return false;
}

bool TunnelCommands::New(QWidget* parent) {
    TunnelStore tunnels(m_data);
    TFormTunnelConfig dialog(tunnels, parent);
    dialog.setID(0);
    return store(parent, dialog);
}

bool TunnelCommands::Edit(QWidget* parent, const TunnelRecord& current) {
    if (isRunning(current.ID)) {
        Dialogs::warning(parent, StoreTexts::runningTunnel());
        return false;
    }
    TunnelStore tunnels(m_data);
    TFormTunnelConfig dialog(tunnels, parent);
    dialog.setID(current.ID);
    dialog.fill(current);
    dialog.setKeyFile(KeyPathStore(m_data.MYAPPPATH()).tunnelKey(current));
    return store(parent, dialog);
}

bool TunnelCommands::Copy(QWidget* parent, const TunnelRecord& current) {
    TunnelStore tunnels(m_data);
    TFormTunnelConfig dialog(tunnels, parent);
    TunnelRecord copy = current;
    copy.TunnelName = TunnelStore::copyName(current.TunnelName);
    dialog.fill(copy);
    dialog.setKeyFile(KeyPathStore(m_data.MYAPPPATH()).tunnelKey(current));
    dialog.setID(0);
    return store(parent, dialog);
}

bool TunnelCommands::Remove(QWidget* parent, const TunnelRecord& current) {
    if (!Dialogs::question(parent, Dialogs::areYouSureText(), Dialogs::Kind::Warning)) {
        return false;
    }
    if (m_hooks.stopTunnel && !m_hooks.stopTunnel(current.ID)) {
        return false;
    }
    TunnelStore tunnels(m_data);
    if (Result r = tunnels.deleteTunnel(current.ID); !r) {
        Dialogs::error(parent, r.error());
        return false;
    }
    reload();
    return true;
}

bool TunnelCommands::RemoveAll(QWidget* parent, bool listEmpty) {
    if (listEmpty) {
        return false;
    }
    if (!Dialogs::question(parent, StoreTexts::deleteAllTunnels() + QLatin1Char('\n') + Dialogs::areYouSureText(),
                           Dialogs::Kind::Warning)) {
        return false;
    }
    if (m_hooks.stopAll && !m_hooks.stopAll()) {
        return false;
    }
    if (m_hooks.clearFilter) {
        m_hooks.clearFilter();
    }
    TunnelStore tunnels(m_data);
    if (Result r = tunnels.deleteAll(); !r) {
        Dialogs::error(parent, r.error());
        return false;
    }
    reload();
    return true;
}

void TunnelCommands::Passwords(QWidget* parent, const TunnelRecord& current) {
    TunnelStore tunnels(m_data);
    TFrmLogins window(tunnels, current, parent);
    Dialogs::instance().exec(window);
}

bool TunnelCommands::PassControl(QWidget* parent, const TunnelRecord* current, UserPassMode mode) {
    if (!current) {
        return false;
    }
    if (isRunning(current->ID)) {
        Dialogs::warning(parent, StoreTexts::runningTunnel());
        return false;
    }
    TunnelStore tunnels(m_data);
    TFrmUserPassControl dialog(tunnels, mode, *current, parent);
    if (Dialogs::instance().exec(dialog) != QDialog::Accepted) {
        return false;
    }
    reload();
    Dialogs::information(parent, StoreTexts::changeCompleted());
    return true;
}

bool TunnelCommands::ask(QWidget* parent, SshCredentials& c) {
    TFrmUserPass prompt(parent);
    prompt.setCredentials(c.user, c.password);
    if (Dialogs::instance().exec(prompt) != QDialog::Accepted) {
        return false;
    }
    c.user = prompt.user();
    c.password = prompt.password();
    return true;
}

bool TunnelCommands::UserPass(QWidget* parent, const TunnelRecord& current, QString& user, QString& password) {
    const QString tunnelKey = KeyPathStore(m_data.MYAPPPATH()).tunnelKey(current);
    return UserPass(parent, current, [&tunnelKey](const QString&) { return tunnelKey; }, user, password);
}

bool TunnelCommands::UserPass(QWidget* parent, const TunnelRecord& current, const KeyFor& keyFor, QString& user,
                              QString& password) {
    std::optional<SshCredentials> running;
    if (m_hooks.runningCredentials) {
        running = m_hooks.runningCredentials(current.ID);
    }
    SshCredentials c = SshCredentials::forTunnel(current, running);
    // Without a user there is no key to look for: the prompt comes anyway.
    c.passwordOptional = !c.user.trimmed().isEmpty() && KeyPathStore::passwordOptional(keyFor(c.user));
    if (c.incomplete() && !ask(parent, c)) {
        return false;
    }
    user = c.user;
    password = c.password;
    return true;
}

bool TunnelCommands::UserPassFromLogins(QWidget* parent, const TunnelRecord& current, QString& user,
                                        QString& password) {
    TunnelStore tunnels(m_data);
    std::optional<LoginRecord> first;
    if (Result r = tunnels.firstLogin(current.ID, first); !r) {
        Dialogs::error(parent, r.error());
        return false;
    }
    SshCredentials c;
    if (first) {
        c = {first->TUser, first->TPassword};
    }
    if (c.incomplete() && !ask(parent, c)) {
        return false;
    }
    user = c.user;
    password = c.password;
    return true;
}
