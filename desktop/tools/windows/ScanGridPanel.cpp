#include "ScanGridPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

ScanGridPanel::ScanGridPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelHistory"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_DBGHistory = new QTableView(this);
    m_DBGHistory->setObjectName(QStringLiteral("DBGHistory"));
    m_DBGHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_DBGHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_DBGHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    m_DBGHistory->setContextMenuPolicy(Qt::CustomContextMenu);
    m_DBGHistory->verticalHeader()->setDefaultSectionSize(m_DBGHistory->fontMetrics().height() + 6);
    auto* hide = new QToolButton(this);
    hide->setObjectName(QStringLiteral("SBHide"));
    hide->setText(QStringLiteral("Hide"));
    hide->setAutoRaise(true);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(hide);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_DBGHistory, 1);

    m_PopupDBGHistory = new QMenu(this);
    m_PopupDBGHistory->setObjectName(QStringLiteral("PopupDBGHistory"));
    auto add = [this](const char* name, const char* text, void (ScanGridPanel::*signal)()) {
        QAction* a = m_PopupDBGHistory->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, signal);
        return a;
    };
    m_DeleteRow1 = add("DeleteRow1", "Delete Row", &ScanGridPanel::deleteRequested);
    m_Hide1 = add("Hide1", "Hide", &ScanGridPanel::hideRequested);
    m_Select1 = add("Select1", "Select", &ScanGridPanel::selectRequested);
    m_Browse2 = add("Browse2", "Browse", &ScanGridPanel::browseRequested);
    m_RemoteDesktop1 = add("RemoteDesktop1", "Remote Desktop", &ScanGridPanel::remoteDesktopRequested);
    m_FTP1 = add("FTP1", "FTP", &ScanGridPanel::ftpRequested);

    connect(hide, &QToolButton::clicked, this, &ScanGridPanel::hideRequested);
    connect(m_DBGHistory, &QWidget::customContextMenuRequested, this, &ScanGridPanel::popup);
    connect(m_DBGHistory, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_mode == Mode::History) {
            emit selectRequested();
        }
    });
    setModel(Mode::History, nullptr, nullptr);
}

void ScanGridPanel::setModel(Mode mode, QAbstractItemModel* model, int (*displayWidth)(int)) {
    m_mode = mode;
    const bool history = mode == Mode::History;
    m_DeleteRow1->setVisible(history);
    m_Select1->setVisible(history);
    m_Browse2->setVisible(!history);
    m_RemoteDesktop1->setVisible(!history);
    m_FTP1->setVisible(!history);
    if (m_DBGHistory->model() != model) {
        m_DBGHistory->setModel(model);
    }
    if (!model || !displayWidth) {
        return;
    }
    const int charWidth = m_DBGHistory->fontMetrics().averageCharWidth();
    const QFontMetrics title(m_DBGHistory->horizontalHeader()->font());
    for (int c = 0; c < model->columnCount(); ++c) {
        const int chars = qMin(displayWidth(c), 40);
        const int byTitle = title.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + 16;
        m_DBGHistory->setColumnWidth(c, qMax(chars * charWidth + 12, byTitle));
    }
}

int ScanGridPanel::currentRow() const {
    const QModelIndex i = m_DBGHistory->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ScanGridPanel::popup(const QPoint& pos) {
    m_PopupDBGHistory->popup(m_DBGHistory->viewport()->mapToGlobal(pos));
}
