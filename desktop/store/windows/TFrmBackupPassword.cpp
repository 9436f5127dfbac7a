#include "TFrmBackupPassword.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmBackupPassword::TFrmBackupPassword(const QString& fileName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmBackupPassword"));
    setWindowTitle(QStringLiteral("Restore DB"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("%1 does not open with the database password.\nPassword of the backup:")
                                 .arg(QFileInfo(fileName).fileName()),
                             this);
    layout->addWidget(label);
    m_EdPassword = new QLineEdit(this);
    m_EdPassword->setObjectName(QStringLiteral("EdPassword"));
    m_EdPassword->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_EdPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString TFrmBackupPassword::password() const {
    return m_EdPassword->text();
}
