#include "WorkingPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

WorkingPanel::WorkingPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelProperties"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_LWorking = new QLabel(this);
    m_LWorking->setObjectName(QStringLiteral("LWorking"));
    QFont bold = m_LWorking->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    m_LWorking->setFont(bold);
    m_LWorking->setStyleSheet(QStringLiteral("color: red;"));
    m_BStopProperties = new QPushButton(this);
    m_BStopProperties->setObjectName(QStringLiteral("BStopProperties"));
    connect(m_BStopProperties, &QPushButton::clicked, this, [this] {
        m_stop = true;
        hide();
        emit stopClicked();
    });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_LWorking);
    layout->addWidget(m_BStopProperties);
    hide();
}

void WorkingPanel::begin() {
    m_stop = false;
    show();
    raise();
}

void WorkingPanel::retranslate() {
    m_LWorking->setText(tr("...WORKING..."));
    m_BStopProperties->setText(tr("Stop"));
}
