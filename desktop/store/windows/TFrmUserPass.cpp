#include "TFrmUserPass.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "RevealButton.h"
#include "SkyPanel.h"

TFrmUserPass::TFrmUserPass(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TFrmUserPass"));
    setModal(true);

    auto* panel = new SkyPanel(this);
    m_LSSHUser = new QLabel(panel);
    m_LSSHUser->setObjectName(QStringLiteral("LSSHUser"));
    m_LSSHPass = new QLabel(panel);
    m_LSSHPass->setObjectName(QStringLiteral("LSSHPass"));
    m_EdSSHUser = new QLineEdit(panel);
    m_EdSSHUser->setObjectName(QStringLiteral("EdSSHUser"));
    m_EdSSHUser->setMaxLength(254);
    m_EdSSHPass = new QLineEdit(panel);
    m_EdSSHPass->setObjectName(QStringLiteral("EdSSHPass"));
    m_EdSSHPass->setMaxLength(254);
    RevealButton::mask(m_EdSSHPass);
    auto* reveal = new RevealButton(m_EdSSHPass, panel);
    reveal->setObjectName(QStringLiteral("BitBtn1"));
    m_LSSHUser->setBuddy(m_EdSSHUser);
    m_LSSHPass->setBuddy(m_EdSSHPass);

    m_BOK = new QPushButton(QStringLiteral("OK"), panel);
    m_BOK->setObjectName(QStringLiteral("BOK"));
    m_BOK->setDefault(true);
    m_BCancel = new QPushButton(panel);
    m_BCancel->setObjectName(QStringLiteral("BCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_LSSHUser, 0, 0);
    grid->addWidget(m_EdSSHUser, 0, 1);
    grid->addWidget(m_LSSHPass, 1, 0);
    grid->addWidget(m_EdSSHPass, 1, 1);
    // One reveal button beside both edits.
    grid->addWidget(reveal, 0, 2, 2, 1);
    reveal->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_BOK);
    buttons->addWidget(m_BCancel);
    buttons->addStretch();

    auto* inner = new QVBoxLayout(panel);
    inner->addLayout(grid);
    inner->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    connect(m_BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_BCancel, &QPushButton::clicked, this, &QDialog::reject);

    retranslate();
    resize(360, sizeHint().height());
}

void TFrmUserPass::setCredentials(const QString& user, const QString& password) {
    m_EdSSHUser->setText(user);
    m_EdSSHPass->setText(password);
}

QString TFrmUserPass::user() const {
    return m_EdSSHUser->text();
}

QString TFrmUserPass::password() const {
    return m_EdSSHPass->text();
}

void TFrmUserPass::retranslate() {
    m_LSSHUser->setText(tr("SSH User: "));
    m_LSSHPass->setText(tr("SSH Password: "));
    m_BCancel->setText(tr("Cancel"));
}

void TFrmUserPass::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TFrmUserPass::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    retranslate();
    // A known user leads to the password; a blank user is asked first.
    if (!m_EdSSHUser->text().trimmed().isEmpty()) {
        if (m_EdSSHPass->text().trimmed().isEmpty()) {
            m_EdSSHPass->setFocus();
        }
    } else {
        m_EdSSHUser->setFocus();
    }
}
