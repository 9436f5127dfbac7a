#include "TfmNewName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmNewName::TfmNewName(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmNewName"));
    setWindowTitle(QStringLiteral("SFTP"));
    m_lbCaption = new QLabel(this);
    m_lbCaption->setObjectName(QStringLiteral("lbCaption"));
    m_lbCaption->setTextFormat(Qt::PlainText);
    m_edNewName = new QLineEdit(this);
    m_edNewName->setObjectName(QStringLiteral("edNewName"));
    m_btOk = new QPushButton(QStringLiteral("&OK"), this);
    m_btOk->setObjectName(QStringLiteral("btOk"));
    m_btOk->setDefault(true);
    m_btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btCancel->setObjectName(QStringLiteral("btCancel"));
    connect(m_btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btOk);
    buttons->addWidget(m_btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lbCaption);
    layout->addWidget(m_edNewName);
    layout->addLayout(buttons);
    resize(284, 104);
}

void TfmNewName::setLabel(const QString& text) {
    m_lbCaption->setText(text);
}

void TfmNewName::setName(const QString& text) {
    m_edNewName->setText(text);
}

QString TfmNewName::name() const {
    return m_edNewName->text();
}

void TfmNewName::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_edNewName->setFocus();
    m_edNewName->selectAll();
}
