// The file manager: Tools → SFTP (the log-in dialog), Tools → File Manager (explorer mode) and the
// tunnel menu's SSH Host Tools → SFTP (SFTP mode on the tunnel's SSH host with its credentials).
#include <QAction>

#include "FileCommands.h"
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
        QString user;
        QString password;
        if (!UserPass(user, password)) {
            return;
        }
        showTab(1);
        const std::optional<TunnelRecord> tunnel = currentTunnel();
        if (tunnel) {
            // The tunnel's own key file while it points at this server; else the key kept for host, port, user.
            files->OpenSFTPSession(this, tunnel->SSHHost, tunnel->SSHPort, user, password, LANG(), keyFile(*tunnel));
        }
    });
    for (const char* name : {"SFTP1", "FileExplorer1", "SFTPSSHHost1"}) {
        setFeatureReady(QLatin1String(name), true);
    }
}
