#include "ProgressPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressPanel::ProgressPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelProgress"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_LFileCount = label("LFileCount");
    m_LLocalCaption = label("LLocalFileCaption");
    m_LLocalFile = label("LLocalFile");
    m_LRemoteCaption = label("LRemoteFileCaption");
    m_LRemoteFile = label("LRemoteFile");
    for (QLabel* l : {m_LLocalFile, m_LRemoteFile}) {
        l->setTextFormat(Qt::PlainText);
        l->setMinimumWidth(420);
    }
    m_ProgressCopy = new QProgressBar(this);
    m_ProgressCopy->setObjectName(QStringLiteral("ProgressCopy"));
    m_BStop = new QPushButton(this);
    m_BStop->setObjectName(QStringLiteral("BStop"));
    connect(m_BStop, &QPushButton::clicked, this, &ProgressPanel::stopClicked);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_LFileCount, m_LLocalCaption, m_LLocalFile, m_LRemoteCaption,
                                                      m_LRemoteFile, m_ProgressCopy}) {
        layout->addWidget(w);
    }
    layout->addWidget(m_BStop, 0, Qt::AlignHCenter);
    hide();
}

void ProgressPanel::retranslate(bool explorer) {
    m_LLocalCaption->setText(explorer ? tr("Copy From:") : tr("Local File:"));
    m_LRemoteCaption->setText(explorer ? tr("Copy To:") : tr("Remote File:"));
    m_BStop->setText(tr("Stop"));
    setItems(m_number, m_count);
}

void ProgressPanel::setItems(int number, int count) {
    m_number = number;
    m_count = count;
    m_LFileCount->setText(tr("Items: ") + QString::number(number) + tr(" of ") + QString::number(count));
}

void ProgressPanel::setBytes(qint64 done, qint64 total) {
    m_done = done;
    m_total = total;
    m_ProgressCopy->setRange(0, 10000);
    m_ProgressCopy->setValue(total > 0 ? int(qBound<qint64>(qint64(0), done * 10000 / total, qint64(10000))) : 0);
}

void ProgressPanel::setPercent(int percent) {
    m_ProgressCopy->setRange(0, 100);
    m_ProgressCopy->setValue(qBound(0, percent, 100));
}
