#pragma once

#include <QString>

#include <functional>

#include "TunnelHooks.h"
#include "TunnelRecord.h"
#include "UserPassMode.h"

class QWidget;
class TDMData;

// The Add / Edit commands of the tunnel list, the "Passwords" window, the change-credentials button and
// the credential look-ups that every SSH log-in of the program uses. Each command returns true when it
// changed the store; the list is then reloaded through hooks.reloadList at the moment the command's
// order wants it (a caller without that hook reloads when true comes back).
class TunnelCommands {
public:
    explicit TunnelCommands(TDMData& data, TunnelHooks hooks = {});

    const TunnelHooks& hooks() const { return m_hooks; }
    void setHooks(TunnelHooks hooks) { m_hooks = std::move(hooks); }

    bool New(QWidget* parent);
    // Refused with a warning while the tunnel runs.
    bool Edit(QWidget* parent, const TunnelRecord& current);
    // A new tunnel filled from the current one, named "Copy of " + its name; logins are not copied.
    bool Copy(QWidget* parent, const TunnelRecord& current);
    // Asks, stops the tunnel, deletes it with its logins.
    bool Remove(QWidget* parent, const TunnelRecord& current);
    // Asks, stops every tunnel, clears the filter, deletes every tunnel and login. Does nothing when the
    // list is empty.
    bool RemoveAll(QWidget* parent, bool listEmpty = false);
    // The "Passwords" window of the tunnel.
    void Passwords(QWidget* parent, const TunnelRecord& current);
    // The "User / Password" button in the checked mode; current is null when the list is empty.
    // Refused while the selected tunnel runs; on success the list is reloaded, then
    // "Change competed succesfuly." is shown.
    bool PassControl(QWidget* parent, const TunnelRecord* current, UserPassMode mode);

    // The SSH user and password for the tunnel: the stored ones, or the running client's while it runs;
    // asked for when either is blank. False when the user cancelled.
    bool UserPass(QWidget* parent, const TunnelRecord& current, QString& user, QString& password);
    // The same for a log-in that uses the key file keyFor(user) names instead of the tunnel's own (the
    // file manager's session, which also takes the key kept for the server and user): the password is
    // optional with an SSH agent or when that key file exists.
    using KeyFor = std::function<QString(const QString& user)>;
    bool UserPass(QWidget* parent, const TunnelRecord& current, const KeyFor& keyFor, QString& user,
                  QString& password);
    // The same with the tunnel's first extra login (lowest ID) instead of its own credentials.
    bool UserPassFromLogins(QWidget* parent, const TunnelRecord& current, QString& user, QString& password);

private:
    bool store(QWidget* parent, class TFormTunnelConfig& dialog);
    bool isRunning(qint64 id) const;
    bool ask(QWidget* parent, SshCredentials& c);
    void reload();

    TDMData& m_data;
    TunnelHooks m_hooks;
};
