#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The part of the Settings window about running tunnels: how dropped tunnels are found and brought back
// (reconnecting, the keep-alive's interval and count, the tray notice) and the programs a tunnel is
// handed to (PuTTY, the terminal of the console SSH client, the Remote Desktop client, credentials in the
// browser's address).
// load() fills the controls from the stored settings, save() stores them under the same keys.
class TunnelOptionsPane : public QWidget {
    Q_OBJECT

public:
    explicit TunnelOptionsPane(QWidget* parent = nullptr);

    void load();
    void save() const;
    void retranslate();

private:
    QGroupBox* GBDroppedTunnels = nullptr;
    QCheckBox* CBReconnectTunnels = nullptr;
    QCheckBox* CBNotifyTunnelDrops = nullptr;
    QLabel* LKeepAliveInterval = nullptr;
    QSpinBox* SEKeepAliveInterval = nullptr;
    QLabel* LKeepAliveCount = nullptr;
    QSpinBox* SEKeepAliveCount = nullptr;
    QGroupBox* GBPrograms = nullptr;
    QLabel* LPuttyCommand = nullptr;
    QLineEdit* EdPuttyCommand = nullptr;
    QLabel* LTerminalCommand = nullptr;
    QLineEdit* EdTerminalCommand = nullptr;
    QLabel* LRdpCommand = nullptr;
    QLineEdit* EdRdpCommand = nullptr;
    QCheckBox* CBBrowseWithCredentials = nullptr;
};
