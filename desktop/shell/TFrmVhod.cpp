#include "TFrmVhod.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppIcon.h"
#include "Dialogs.h"
#include "SqlStatement.h"

TFrmVhod::TFrmVhod(SqlDatabase& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_db(db) {
    setObjectName(QStringLiteral("TFrmVhod"));
    setWindowTitle(QStringLiteral("Tarnwick"));
    setWindowIcon(AppIcon::icon());

    QFont big = font();
    big.setPointSize(16);
    big.setBold(true);

    m_LPinLabel = new QLabel(this);
    m_LPinLabel->setObjectName(QStringLiteral("LPinLabel"));
    m_LPinLabel->setFont(big);

    m_EdPincode = new QLineEdit(this);
    m_EdPincode->setObjectName(QStringLiteral("EdPincode"));
    m_EdPincode->setFont(big);
    m_EdPincode->setMaxLength(4);
    m_EdPincode->setEchoMode(QLineEdit::Password);
    m_EdPincode->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_EdPincode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_EdPincode));
    m_EdPincode->setFixedWidth(90);
    m_EdPincode->setAlignment(Qt::AlignCenter);

    m_BVhod = new QPushButton(this);
    m_BVhod->setObjectName(QStringLiteral("BVhod"));
    m_BVhod->setDefault(true);

    // Registering a PIN needs the Settings window, which is not part of this build yet.
    m_sbSettings = new QToolButton(this);
    m_sbSettings->setObjectName(QStringLiteral("sbSettings"));
    m_sbSettings->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    m_sbTools = new QToolButton(this);
    m_sbTools->setObjectName(QStringLiteral("sbTools"));
    m_sbTools->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));

    auto* row = new QHBoxLayout;
    row->addWidget(m_LPinLabel);
    row->addWidget(m_EdPincode);
    row->addWidget(m_BVhod);
    auto* tools = new QHBoxLayout;
    tools->addStretch();
    tools->addWidget(m_sbSettings);
    tools->addWidget(m_sbTools);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(tools);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_BVhod, &QPushButton::clicked, this, &TFrmVhod::BVhodClick);
    connect(m_sbSettings, &QToolButton::clicked, this, &TFrmVhod::settingsRequested);
    connect(m_sbTools, &QToolButton::clicked, this, [this] { emit toolsRequested(QCursor::pos()); });
    ChangeLanguage();
}

void TFrmVhod::ChangeLanguage() {
    m_LPinLabel->setText(tr("PIN"));
    m_BVhod->setText(tr("Enter"));
    m_sbSettings->setToolTip(tr("Settings"));
    m_sbTools->setToolTip(tr("Tools"));
}

void TFrmVhod::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ChangeLanguage();
    }
    QDialog::changeEvent(event);
}

void TFrmVhod::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_EdPincode->clear();
        m_EdPincode->setFocus();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmVhod::showEvent(QShowEvent* event) {
    ChangeLanguage();
    m_EdPincode->setMaxLength(4);
    m_pincode.clear();
    m_EdPincode->clear();
    readRegisteredPin();
    m_EdPincode->setFocus();
    QDialog::showEvent(event);
}

void TFrmVhod::readRegisteredPin() {
    SqlStatement q(m_db, QStringLiteral("select * from servconfig"));
    QString first;
    bool hasRow = false;
    if (q.next()) {
        hasRow = true;
        first = q.value(QStringLiteral("PINCODE")).toString();
    }
    // The Settings button is offered only while no PIN is registered.
    m_sbSettings->setVisible(first.trimmed().isEmpty());
    if (hasRow) {
        m_pincode = first;
    }
}

void TFrmVhod::BVhodClick() {
    const QString typed = m_EdPincode->text();
    if (typed.size() < 4) {
        Dialogs::error(this, tr("PIN can be from 0000 to 9999"));
        m_EdPincode->setFocus();
        return;
    }
    if (typed != m_pincode) {
        Dialogs::error(this, tr("Invalid PIN!"));
        m_EdPincode->setFocus();
        return;
    }
    m_EdPincode->clear();
    accept();
}
