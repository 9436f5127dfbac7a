// TFormTarnwick: the tunnel grid (reload, sort, search, running rows), the Log tab and the Functions menu.
#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include "Dialogs.h"
#include "FavoritesMenus.h"
#include "FunctionsMenuRules.h"
#include "TDMData.h"
#include "TFrmSearch.h"
#include "TunnelListModel.h"
#include "TunnelSort.h"
#include "tarnwickf.h"

Result TFormTarnwick::reloadTunnels() {
    const std::optional<TunnelRecord> current = currentTunnel();
    const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : TunnelListModel::TunnelName;
    Result r = m_model->reload(m_data.ABSDatabase1(), m_orderLine);
    int row = current ? m_model->rowOfId(current->ID) : -1;
    if (row < 0 && m_model->rowCount() > 0) {
        row = 0;
    }
    if (row >= 0) {
        m_grid->setCurrentIndex(m_model->index(row, column));
    }
    RemarkRows();
    return r;
}

std::optional<TunnelRecord> TFormTarnwick::currentTunnel() const {
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid()) {
        return std::nullopt;
    }
    return m_model->record(index.row());
}

void TFormTarnwick::setRunningIds(const QSet<qint64>& ids) {
    m_running = ids;
    RemarkRows();
}

void TFormTarnwick::RemarkRows() {
    m_model->setRunningIds(m_running);
}

void TFormTarnwick::sortByColumn(int column) {
    const QString field = TunnelListModel::fieldName(column);
    if (field.isEmpty()) {
        return;
    }
    m_model->setRunningIds({});
    m_orderLine = TunnelSort::nextOrderLine(m_orderLine, field);
    Result r = reloadTunnels();
    if (!r) {
        Dialogs::error(this, r.error());
    }
}

void TFormTarnwick::search() {
    if (m_model->rowCount() == 0) {
        return;
    }
    const QModelIndex current = m_grid->currentIndex();
    const int column = current.isValid() ? current.column() : TunnelListModel::TunnelName;
    QAction* checked = action(QStringLiteral("Filter1"))->isChecked() ? action(QStringLiteral("Filter1"))
                                                                      : action(QStringLiteral("Locate1"));
    TFrmSearch dialog(this);
    dialog.CBSubDir()->hide();
    dialog.LSearch()->setText(checked->text().remove(QLatin1Char('&')));
    dialog.LColumn()->setText(TunnelListModel::label(column));
    if (Dialogs::instance().exec(dialog) != QDialog::Accepted) {
        return;
    }
    const QString field = TunnelListModel::fieldName(column).toUpper();
    const QString text = dialog.text();
    if (checked == action(QStringLiteral("Filter1"))) {
        if (field.isEmpty() || text.isEmpty()) {
            return;
        }
        m_grid->setUpdatesEnabled(false);
        m_model->filter().add(field, text);
        m_model->setFiltering(true);
        if (m_model->rowCount() > 0) {
            m_grid->setCurrentIndex(m_model->index(0, column));
        }
        m_grid->setUpdatesEnabled(true);
        RemarkRows();
    } else {
        const int row = m_model->locate(column, text);
        if (row >= 0) {
            m_grid->setCurrentIndex(m_model->index(row, column));
            m_grid->scrollTo(m_grid->currentIndex());
        }
    }
}

void TFormTarnwick::Original() {
    m_model->filter().clear();
    if (m_model->filtering()) {
        const std::optional<TunnelRecord> current = currentTunnel();
        const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 1;
        m_grid->setUpdatesEnabled(false);
        m_model->setFiltering(false);
        const int row = current ? m_model->rowOfId(current->ID) : 0;
        if (m_model->rowCount() > 0) {
            m_grid->setCurrentIndex(m_model->index(row < 0 ? 0 : row, column));
        }
        m_grid->setUpdatesEnabled(true);
    }
    RemarkRows();
}

void TFormTarnwick::appendLog(const QString& line) {
    m_log->appendPlainText(line);
}

void TFormTarnwick::ClearLog() {
    setRecordListFlag(false);
    m_log->clear();
    m_records->clear();
}

void TFormTarnwick::setRecordListFlag(bool on) {
    m_recordListFlag = on;
    if (m_tabs->currentIndex() == 1) {
        showTab(1);
    }
}

void TFormTarnwick::showTab(int index) {
    if (m_tabs->currentIndex() != index) {
        m_tabs->setCurrentIndex(index);  // comes back here through currentChanged
        return;
    }
    const bool tunnels = index == 0;
    m_grid->setVisible(tunnels);
    m_records->setVisible(!tunnels && m_recordListFlag);
    m_log->setVisible(!tunnels && !m_recordListFlag);
}

void TFormTarnwick::updateFunctionsMenu() {
    FunctionsMenuRules::Input in;
    in.gridVisible = !m_grid->isHidden();
    const std::optional<TunnelRecord> current = currentTunnel();
    in.hasCurrentRow = current.has_value();
    in.currentRunning = current && m_running.contains(current->ID);
    in.anyRunning = !m_running.isEmpty();
    for (const FunctionsMenuRules::State& s : FunctionsMenuRules::compute(in)) {
        if (s.name.startsWith(QLatin1String("tbtn"))) {
            if (!s.enabled || (m_tunnels && m_tunnels->busy())) {
                continue;  // a command that is starting tunnels keeps the buttons it set
            }
            // Nothing runs: the toolbar offers Start All only.
            bool& state = s.name == QLatin1String("tbtnStart")  ? m_toolbar.startAll
                          : s.name == QLatin1String("tbtnStop") ? m_toolbar.stopAll
                                                                : m_toolbar.restartAll;
            state = *s.enabled;
            applyToolbar();
            continue;
        }
        QAction* a = action(s.name);
        if (!a) {
            continue;
        }
        if (s.visible) {
            a->setVisible(*s.visible);
        }
        if (s.enabled) {
            a->setEnabled(*s.enabled && (!m_pending.contains(s.name) || m_ready.contains(s.name)));
        }
    }
    if (m_tunnels && m_tunnels->busy()) {
        applyTunnelsBusy(true);
    }
    if (m_favorites) {
        m_favorites->copySourceStates();
    }
}

void TFormTarnwick::gridContextMenu(const QPoint&) {
    menu(QStringLiteral("FunctionsMenu"))->popup(QCursor::pos());
}

void TFormTarnwick::updateStatusBar() {
    const std::optional<TunnelRecord> current = currentTunnel();
    m_statusRemark->setText(current ? current->Remark : QString());
    updateTunnelCounts();
}
