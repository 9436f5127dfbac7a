// TFormTarnwick: what the tunnels are doing and whether each comes back. The State column and the row
// styles follow the engine's states, the status bar and the tray's tip count running / reconnecting /
// failed tunnels, the tray tells when a tunnel drops and when it is back, a change of the network makes
// every tunnel check its session, and the tunnel's pop-up menu sets whether it reconnects.
#include <QLabel>
#include <QMenu>
#include <QNetworkInformation>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>

#include "SupervisionSettings.h"
#include "TunnelListModel.h"
#include "tarnwickf.h"

static_assert(int(TunnelController::Reconnecting) == int(TunnelListModel::Reconnecting) &&
              int(TunnelController::Failed) == int(TunnelListModel::Failed) &&
              int(TunnelController::Running) == int(TunnelListModel::Running));

void TFormTarnwick::buildTunnelStates() {
    m_tunnels->setSupervision(SupervisionSettings::read());
    // "Reconnect when dropped" for the current tunnel, after Stop in its pop-up menu; unchecked puts it
    // among the tunnels left down when they drop (for running tunnels too).
    QMenu* functions = menu(QStringLiteral("FunctionsMenu"));
    QAction* reconnect = addAction(nullptr, "PReconnect", false);
    reconnect->setCheckable(true);
    const QList<QAction*> items = functions->actions();
    const qsizetype stop = items.indexOf(action(QStringLiteral("PStop")));
    functions->insertAction(stop >= 0 && stop + 1 < items.size() ? items.at(stop + 1) : nullptr, reconnect);
    const auto follow = [this, reconnect] {
        const std::optional<TunnelRecord> current = currentTunnel();
        reconnect->setVisible(!m_grid->isHidden());
        reconnect->setEnabled(current.has_value());
        reconnect->setChecked(current && SupervisionSettings::reconnects(current->ID));
    };
    // The favourites copy its state when they pop up (their own handler comes after this one).
    connect(functions, &QMenu::aboutToShow, this, follow);
    connect(menu(QStringLiteral("FavoritesMenu")), &QMenu::aboutToShow, this, follow);
    // Turns the stored choice of the current tunnel over (a favourite's click may come with a stale mark).
    connect(reconnect, &QAction::triggered, this, [this, reconnect] {
        if (const std::optional<TunnelRecord> current = currentTunnel()) {
            const bool on = !SupervisionSettings::reconnects(current->ID);
            SupervisionSettings::setReconnects(current->ID, on);
            m_tunnels->setSupervision(SupervisionSettings::read());
            reconnect->setChecked(on);
        }
    });
    auto* counts = new QLabel(statusBar());
    counts->setObjectName(QStringLiteral("StatusTunnels"));
    // Shown while any tunnel is not stopped; never makes the window wider than it may be.
    counts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    counts->hide();
    statusBar()->addPermanentWidget(counts);
    connect(m_tunnels, &TunnelController::stateChanged, this, [this](qint64 id, int) {
        const TunnelController::Status s = m_tunnels->status(id);
        m_model->setStatus(id, {int(s.state), s.attempt, s.nextTryMs, s.error});
        updateTunnelCounts();
    });
    // A tunnel that failed on its own (outside any command) leaves the toolbar as a stop would.
    connect(m_tunnels, &TunnelController::runningChanged, this, [this](qint64, bool running) {
        if (!running && !m_tunnels->busy()) {
            toolbarAfterRemoval();
        }
    });
    const auto notify = [this](const QString& text) {
        if (m_tray && m_tray->isVisible() && SupervisionSettings::notifyDrops()) {
            m_tray->showMessage(QStringLiteral("Tarnwick"), text, QSystemTrayIcon::Warning);
        }
    };
    connect(m_tunnels, &TunnelController::tunnelDropped, this,
            [notify](qint64, const QString& name, const QString& reason) {
                notify(tr("Tunnel %1 dropped: %2").arg(name, reason));
            });
    connect(m_tunnels, &TunnelController::tunnelRestored, this,
            [notify](qint64, const QString& name) { notify(tr("Tunnel %1 is back.").arg(name)); });
    // Where the system tells network changes, a change makes every session prove it is alive.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, m_tunnels,
                [this] { m_tunnels->checkSessionsNow(); });
    }
    updateTunnelCounts();
}

void TFormTarnwick::updateTunnelCounts() {
    if (!m_tunnels) {
        return;
    }
    const int running = m_tunnels->countIn(TunnelController::Running);
    const int reconnecting = m_tunnels->countIn(TunnelController::Reconnecting);
    const int failed = m_tunnels->countIn(TunnelController::Failed);
    const QString text = tr("%1 running, %2 reconnecting, %3 failed").arg(running).arg(reconnecting).arg(failed);
    if (auto* counts = findChild<QLabel*>(QStringLiteral("StatusTunnels"))) {
        counts->setText(text);
        counts->setVisible(running + reconnecting + failed > 0);
    }
    if (m_tray) {
        m_tray->setToolTip(running + reconnecting + failed == 0 ? QStringLiteral("Tarnwick")
                                                                : QStringLiteral("Tarnwick\n") + text);
    }
}
