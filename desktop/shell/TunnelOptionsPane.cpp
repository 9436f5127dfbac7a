#include "TunnelOptionsPane.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "SupervisionSettings.h"
#include "ToolsSettings.h"

namespace {

template <typename T>
T* named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TunnelOptionsPane::TunnelOptionsPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TunnelOptionsPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    GBDroppedTunnels = named<QGroupBox>(this, "GBDroppedTunnels");
    auto* watch = new QGridLayout(GBDroppedTunnels);
    CBReconnectTunnels = named<QCheckBox>(GBDroppedTunnels, "CBReconnectTunnels");
    CBNotifyTunnelDrops = named<QCheckBox>(GBDroppedTunnels, "CBNotifyTunnelDrops");
    LKeepAliveInterval = named<QLabel>(GBDroppedTunnels, "LKeepAliveInterval");
    SEKeepAliveInterval = named<QSpinBox>(GBDroppedTunnels, "SEKeepAliveInterval");
    // As far as the stored value may go; a second is the shortest the relay asks.
    SEKeepAliveInterval->setRange(1, 3600);
    LKeepAliveInterval->setBuddy(SEKeepAliveInterval);
    LKeepAliveCount = named<QLabel>(GBDroppedTunnels, "LKeepAliveCount");
    SEKeepAliveCount = named<QSpinBox>(GBDroppedTunnels, "SEKeepAliveCount");
    SEKeepAliveCount->setRange(1, 100);
    LKeepAliveCount->setBuddy(SEKeepAliveCount);
    watch->addWidget(CBReconnectTunnels, 0, 0, 1, 2);
    watch->addWidget(CBNotifyTunnelDrops, 0, 2, 1, 2);
    watch->addWidget(LKeepAliveInterval, 1, 0);
    watch->addWidget(SEKeepAliveInterval, 1, 1);
    watch->addWidget(LKeepAliveCount, 1, 2);
    watch->addWidget(SEKeepAliveCount, 1, 3);
    watch->setColumnStretch(1, 1);
    watch->setColumnStretch(3, 1);
    layout->addWidget(GBDroppedTunnels);

    GBPrograms = named<QGroupBox>(this, "GBPrograms");
    auto* programs = new QGridLayout(GBPrograms);
    LPuttyCommand = named<QLabel>(GBPrograms, "LPuttyCommand");
    EdPuttyCommand = named<QLineEdit>(GBPrograms, "EdPuttyCommand");
    LPuttyCommand->setBuddy(EdPuttyCommand);
    LTerminalCommand = named<QLabel>(GBPrograms, "LTerminalCommand");
    EdTerminalCommand = named<QLineEdit>(GBPrograms, "EdTerminalCommand");
    EdTerminalCommand->setPlaceholderText(QStringLiteral("x-terminal-emulator -e"));
    LTerminalCommand->setBuddy(EdTerminalCommand);
    LRdpCommand = named<QLabel>(GBPrograms, "LRdpCommand");
    EdRdpCommand = named<QLineEdit>(GBPrograms, "EdRdpCommand");
    EdRdpCommand->setPlaceholderText(QStringLiteral("xfreerdp /v:HOST:PORT"));
    LRdpCommand->setBuddy(EdRdpCommand);
    CBBrowseWithCredentials = named<QCheckBox>(GBPrograms, "CBBrowseWithCredentials");
    programs->addWidget(LPuttyCommand, 0, 0);
    programs->addWidget(EdPuttyCommand, 0, 1);
    programs->addWidget(LTerminalCommand, 1, 0);
    programs->addWidget(EdTerminalCommand, 1, 1);
    programs->addWidget(LRdpCommand, 2, 0);
    programs->addWidget(EdRdpCommand, 2, 1);
    programs->addWidget(CBBrowseWithCredentials, 3, 0, 1, 2);
    programs->setColumnStretch(1, 1);
    layout->addWidget(GBPrograms);
    retranslate();
}

void TunnelOptionsPane::retranslate() {
    GBDroppedTunnels->setTitle(tr(" Dropped tunnels "));
    CBReconnectTunnels->setText(tr("Reconnect dropped tunnels"));
    CBNotifyTunnelDrops->setText(tr("Notify when a tunnel drops"));
    LKeepAliveInterval->setText(tr("Keep-alive interval"));
    SEKeepAliveInterval->setSuffix(tr(" s"));
    LKeepAliveCount->setText(tr("Keep-alive count"));
    const QString keepAlive = tr("Without a word from its server for an interval, a tunnel asks the server for an "
                                 "answer; with no answer for interval × count seconds it counts as dropped.");
    SEKeepAliveInterval->setToolTip(keepAlive);
    SEKeepAliveCount->setToolTip(keepAlive);
    GBPrograms->setTitle(tr(" Programs "));
    LPuttyCommand->setText(QStringLiteral("PuTTY"));
    EdPuttyCommand->setPlaceholderText(tr("putty beside this program, else on PATH"));
    LTerminalCommand->setText(tr("Terminal"));
    EdTerminalCommand->setToolTip(
        tr("The terminal that runs the console SSH client, followed by its option for the command to run."));
    LRdpCommand->setText(tr("Remote Desktop"));
    EdRdpCommand->setToolTip(tr("The Remote Desktop client with its options; HOST and PORT are replaced by the "
                                "address and port it connects to."));
    CBBrowseWithCredentials->setText(tr("Put the user and password in the browser's address"));
    CBBrowseWithCredentials->setToolTip(tr("The browser keeps the address, password included, in its history."));
}

void TunnelOptionsPane::load() {
    const TunnelController::Supervision supervision = SupervisionSettings::read();
    CBReconnectTunnels->setChecked(supervision.reconnect);
    SEKeepAliveInterval->setValue(supervision.keepAliveSeconds);
    SEKeepAliveCount->setValue(supervision.keepAliveCount);
    CBNotifyTunnelDrops->setChecked(SupervisionSettings::notifyDrops());
    EdPuttyCommand->setText(ToolsSettings::puttyCommand());
    EdTerminalCommand->setText(ToolsSettings::terminalCommand());
    EdRdpCommand->setText(ToolsSettings::rdpCommand());
    CBBrowseWithCredentials->setChecked(ToolsSettings::browseWithCredentials());
}

void TunnelOptionsPane::save() const {
    // The tunnels left out of reconnecting are kept as they are (they are set per tunnel).
    TunnelController::Supervision supervision = SupervisionSettings::read();
    supervision.reconnect = CBReconnectTunnels->isChecked();
    supervision.keepAliveSeconds = SEKeepAliveInterval->value();
    supervision.keepAliveCount = SEKeepAliveCount->value();
    SupervisionSettings::write(supervision);
    SupervisionSettings::setNotifyDrops(CBNotifyTunnelDrops->isChecked());
    ToolsSettings::setPuttyCommand(EdPuttyCommand->text());
    ToolsSettings::setTerminalCommand(EdTerminalCommand->text());
    ToolsSettings::setRdpCommand(EdRdpCommand->text());
    ToolsSettings::setBrowseWithCredentials(CBBrowseWithCredentials->isChecked());
}
