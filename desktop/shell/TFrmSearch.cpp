#include "TFrmSearch.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSearch::TFrmSearch(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TFrmSearch"));
    setFixedSize(456, 116);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0xa6, 0xca, 0xf0));  // sky blue
    pal.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(pal);

    QFont bold = font();
    bold.setBold(true);
    m_LSearch = new QLabel(panel);
    m_LSearch->setObjectName(QStringLiteral("LSearch"));
    m_LSearch->setAlignment(Qt::AlignCenter);
    m_LSearch->setFont(bold);
    m_LColumn = new QLabel(panel);
    m_LColumn->setObjectName(QStringLiteral("LColumn"));
    m_LColumn->setAlignment(Qt::AlignCenter);
    m_LColumn->setFont(bold);

    m_EdSearch = new QLineEdit(panel);
    m_EdSearch->setObjectName(QStringLiteral("EdSearch"));
    m_EdSearch->setMaxLength(254);

    m_BOK = new QPushButton(QStringLiteral("OK"), panel);
    m_BOK->setObjectName(QStringLiteral("BOK"));
    // Enter in the edit searches.
    m_BOK->setDefault(true);
    m_BCancel = new QPushButton(panel);
    m_BCancel->setObjectName(QStringLiteral("BCancel"));
    m_BCancel->setAutoDefault(false);
    m_CBSubDir = new QCheckBox(panel);
    m_CBSubDir->setObjectName(QStringLiteral("CBSubDir"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_CBSubDir);
    buttons->addStretch();
    buttons->addWidget(m_BOK);
    buttons->addWidget(m_BCancel);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(8, 4, 8, 6);
    inner->setSpacing(3);
    inner->addWidget(m_LSearch);
    inner->addWidget(m_LColumn);
    inner->addWidget(m_EdSearch);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    connect(m_BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_BCancel, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
}

QString TFrmSearch::text() const {
    return m_EdSearch->text();
}

void TFrmSearch::retranslate() {
    m_BCancel->setText(tr("Cancel"));
    m_CBSubDir->setText(tr("Include subdirectories"));
}

void TFrmSearch::showEvent(QShowEvent* event) {
    retranslate();
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
    m_EdSearch->setFocus();
    QDialog::showEvent(event);
}

void TFrmSearch::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}
