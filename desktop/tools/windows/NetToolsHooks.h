#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "SshQuestions.h"
#include "TunnelRecord.h"

class HostKeyStore;
class QTreeWidget;

// What the ping, traceroute, DNS, whois and MAC commands need from the main window.
struct NetToolsHooks {
    std::function<std::optional<TunnelRecord>()> currentTunnel;
    // The remembered host and MAC of the Tools prompts, and whether the Tools menu came from the PIN
    // window (then the prompts do not look at the tunnel list).
    QString* strtools = nullptr;
    QString* strtools1 = nullptr;
    std::function<bool()> fromLogin;
    // The log pane: append a line; show it (clears the record-list flag, Log tab, grid hidden).
    std::function<void(const QString&)> log;
    std::function<void()> showLog;
    // The record list: sets the record-list flag, selects the Log tab, hides the grid, shows the list.
    std::function<void()> showRecords;
    QTreeWidget* records = nullptr;
    // The current tunnel's SSH user and password (stored, else prompted); false when cancelled.
    std::function<bool(QString& user, QString& password)> userPass;
    // The private key file the tunnel logs in with (empty: none).
    std::function<QString(const TunnelRecord&)> keyFile;
    // The tunnels' host-key store and the question for a new key (asked on the window's thread).
    HostKeyStore* keys = nullptr;
    std::function<bool(const QString& question)> confirmHostKey;
    // A key file's passphrase (`again` after a wrong one) and the answers to a server's own questions, asked
    // as the tunnels ask them (on the window's thread); false when the user cancels.
    std::function<bool(const QString& keyFile, bool again, QString& passphrase)> askPassphrase;
    std::function<bool(const SshQuestions& questions, QStringList& answers)> answerQuestions;
};
