#include "TFrmProgress.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TFrmProgress::TFrmProgress(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrmProgress"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    m_SMessage = new QLabel(this);
    m_SMessage->setObjectName(QStringLiteral("SMessage"));
    m_SMessage->setAlignment(Qt::AlignCenter);
    m_ProgressDown = new QProgressBar(this);
    m_ProgressDown->setObjectName(QStringLiteral("ProgressDown"));
    m_ProgressDown->setTextVisible(false);
    m_BAbort = new QPushButton(this);
    m_BAbort->setObjectName(QStringLiteral("BAbort"));
    m_BAbort->setFixedWidth(105);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(m_SMessage, 0, 0, 1, 2);
    layout->addWidget(m_ProgressDown, 1, 0);
    layout->addWidget(m_BAbort, 1, 1);
    setFixedSize(432, qMax(45, layout->sizeHint().height()));
    connect(m_BAbort, &QPushButton::clicked, this, [this] {
        if (m_abortMode) {
            emit abortRequested();
        } else {
            close();
        }
    });
}
