// The file manager: Tools → SFTP (the log-in dialog), Tools → File Manager (explorer mode) and the
// tunnel menu's SSH Host Tools → SFTP (SFTP mode on the tunnel's SSH host with its credentials).
#include <QAction>

#include "FileCommands.h"
#include "TunnelCommands.h"
#include "tarnwickf.h"

void TFormTarnwick::wireFiles() {
    auto* files = new FileCommands(m_data, this);
    files->setObjectName(QStringLiteral("FileCommands"));
    connect(action(QStringLiteral("SFTP1")), &QAction::triggered, files,
            [this, files] { files->SFTP2Click(this, LANG()); });
    connect(action(QStringLiteral("FileExplorer1")), &QAction::triggered, files,
            [this, files] { files->FileExplorer1Click(this, LANG()); });
    connect(action(QStringLiteral("SFTPSSHHost1")), &QAction::triggered, files, [this, files] {
        if (files->busy()) {
            return;
        }
        clearRecordListFlag();
        const std::optional<TunnelRecord> tunnel = currentTunnel();
        if (!tunnel) {
            return;
        }
        // The tunnel's own key file while it points at this server and the file is there; else the key kept
        // for host, port and user. With either, a blank password is not asked for.
        const QString tunnelKey = keyFile(*tunnel);
        const auto keyFor = [files, &tunnel, &tunnelKey](const QString& user) {
            return files->tunnelSessionKey(tunnel->SSHHost, tunnel->SSHPort, user, tunnelKey);
        };
        QString user;
        QString password;
        if (!tunnelCommands().UserPass(this, *tunnel, keyFor, user, password)) {
            return;
        }
        showTab(1);
        files->OpenSFTPSession(this, tunnel->SSHHost, tunnel->SSHPort, user, password, LANG(), keyFor(user));
    });
    for (const char* name : {"SFTP1", "FileExplorer1", "SFTPSSHHost1"}) {
        setFeatureReady(QLatin1String(name), true);
    }
}
