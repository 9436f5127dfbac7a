#include "TFormTunnelConfig.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "RevealButton.h"
#include "StoreTexts.h"
#include "TunnelStore.h"
#include "ValueChecks.h"

TFormTunnelConfig::TFormTunnelConfig(TunnelStore& store, QWidget* parent) : QDialog(parent), m_store(store) {
    setObjectName(QStringLiteral("TFormTunnelConfig"));
    setModal(true);

    m_txtTunnelName = addEdit("txtTunnelName", 254, false);
    m_txtLocalPort = addEdit("txtLocalPort", 5, true);
    m_txtSSHHost = addEdit("txtSSHHost", 1024, false);
    m_txtSSHPort = addEdit("txtSSHPort", 5, true);
    m_txtSSHUser = addEdit("txtSSHUser", 254, false);
    m_txtSSHPassword = addEdit("txtSSHPassword", 254, false);
    m_txtRemoteHost = addEdit("txtRemoteHost", 1024, false);
    m_txtRemotePort = addEdit("txtRemotePort", 5, true);
    m_txtRemoteMAC = addEdit("txtRemoteMAC", 17, false);
    m_txtRemark = addEdit("txtRemark", 1024, false);
    RevealButton::mask(m_txtSSHPassword);

    m_CBEnable = new QCheckBox(this);
    m_CBEnable->setObjectName(QStringLiteral("CBEnable"));
    m_btnOk = new QPushButton(this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const QList<QLineEdit*> edits = {m_txtTunnelName,  m_txtLocalPort,  m_txtSSHHost,    m_txtSSHPort,   m_txtSSHUser,
                                     m_txtSSHPassword, m_txtRemoteHost, m_txtRemotePort, m_txtRemoteMAC, m_txtRemark};
    for (QLineEdit* edit : edits) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1Char('L') + edit->objectName().mid(3));
        label->setBuddy(edit);
        m_labels.append(label);
        if (edit == m_txtSSHPassword) {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(edit);
            auto* reveal = new RevealButton(edit, this);
            reveal->setObjectName(QStringLiteral("btnShowPassword"));
            row->addWidget(reveal);
            form->addRow(label, row);
        } else {
            form->addRow(label, edit);
        }
    }
    // The key file: after the password (the order of the log-in), with a picker.
    m_txtKeyFile = new QLineEdit(this);
    m_txtKeyFile->setObjectName(QStringLiteral("txtKeyFile"));
    m_btnKeyFile = new QPushButton(QStringLiteral("..."), this);
    m_btnKeyFile->setObjectName(QStringLiteral("btnKeyFile"));
    m_LKeyFile = new QLabel(this);
    m_LKeyFile->setObjectName(QStringLiteral("LKeyFile"));
    m_LKeyFile->setBuddy(m_txtKeyFile);
    auto* keyRow = new QHBoxLayout;
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->addWidget(m_txtKeyFile);
    keyRow->addWidget(m_btnKeyFile);
    // As wide as the password's reveal button above it: both edits end on one line.
    if (const auto* reveal = findChild<RevealButton*>(QStringLiteral("btnShowPassword"))) {
        m_btnKeyFile->setFixedWidth(reveal->sizeHint().width());
    }
    form->insertRow(edits.indexOf(m_txtSSHPassword) + 1, m_LKeyFile, keyRow);
    connect(m_btnKeyFile, &QPushButton::clicked, this, [this] {
        const QString start = m_txtKeyFile->text().trimmed().isEmpty()
                                  ? QDir::home().filePath(QStringLiteral(".ssh"))
                                  : QFileInfo(m_txtKeyFile->text().trimmed()).absolutePath();
        const QString file = Dialogs::instance().openFileName(this, tr("Key file"), start, QString());
        if (!file.isEmpty()) {
            m_txtKeyFile->setText(file);
        }
    });
    form->addRow(QString(), m_CBEnable);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);

    m_txtTunnelName->setText(QStringLiteral("MyTunnel"));
    m_txtLocalPort->setText(QStringLiteral("2000"));
    m_txtSSHPort->setText(QStringLiteral("22"));
    m_CBEnable->setChecked(true);

    connect(m_btnOk, &QPushButton::clicked, this, [this] {
        if (validate()) {
            accept();
        }
    });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    retranslate();
    resize(460, sizeHint().height());
}

QLineEdit* TFormTunnelConfig::addEdit(const char* name, int maxLength, bool digitsOnly) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    if (digitsOnly) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    return edit;
}

void TFormTunnelConfig::retranslate() {
    setWindowTitle(tr("Tunnel Configuration"));
    const QStringList texts = {tr("Tunnel Name:"), tr("Local Port (incoming connections):"),
                               tr("SSH Host:"),    tr("SSH Port:"),
                               tr("SSH User:"),    tr("SSH Password:"),
                               tr("Remote Host:"), tr("Remote Port:"),
                               tr("Remote Mac:"),  tr("Remark:")};
    for (int i = 0; i < m_labels.size(); ++i) {
        m_labels[i]->setText(texts.at(i));
    }
    m_LKeyFile->setText(tr("Key file:"));
    m_txtKeyFile->setPlaceholderText(tr("none: an SSH agent or the password"));
    m_CBEnable->setText(tr("Enable"));
    m_btnOk->setText(tr("OK"));
    m_btnCancel->setText(tr("Cancel"));
}

void TFormTunnelConfig::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TFormTunnelConfig::fill(const TunnelRecord& t) {
    m_txtTunnelName->setText(t.TunnelName);
    m_txtLocalPort->setText(QString::number(t.LocalPort));
    m_txtSSHHost->setText(t.SSHHost);
    m_txtSSHPort->setText(QString::number(t.SSHPort));
    m_txtSSHUser->setText(t.SSHUser);
    m_txtSSHPassword->setText(t.SSHPassword);
    m_txtRemoteHost->setText(t.RemoteHost);
    m_txtRemotePort->setText(QString::number(t.RemotePort));
    m_txtRemoteMAC->setText(t.RemoteMAC);
    m_txtRemark->setText(t.Remark);
    m_CBEnable->setChecked(t.Enable == 1);
}

TunnelRecord TFormTunnelConfig::record() const {
    TunnelRecord t;
    t.ID = m_id;
    t.TunnelName = TunnelStore::storedName(m_txtTunnelName->text());
    t.LocalPort = m_txtLocalPort->text().toInt();
    t.SSHHost = m_txtSSHHost->text();
    t.SSHPort = m_txtSSHPort->text().toInt();
    t.SSHUser = m_txtSSHUser->text();
    t.SSHPassword = m_txtSSHPassword->text();
    t.RemoteHost = m_txtRemoteHost->text();
    t.RemotePort = m_txtRemotePort->text().toInt();
    t.RemoteMAC = m_txtRemoteMAC->text();
    t.Remark = m_txtRemark->text();
    t.Enable = m_CBEnable->isChecked() ? 1 : 0;
    return t;
}

QString TFormTunnelConfig::keyFile() const {
    return m_txtKeyFile->text().trimmed();
}

void TFormTunnelConfig::setKeyFile(const QString& path) {
    m_txtKeyFile->setText(path);
}

bool TFormTunnelConfig::refuse(QLineEdit* field, const QString& message, bool warning) {
    if (!message.isEmpty()) {
        if (warning) {
            Dialogs::warning(this, message);
        } else {
            Dialogs::error(this, message);
        }
    }
    field->setFocus();
    field->selectAll();
    return false;
}

bool TFormTunnelConfig::validate() {
    const QString name = TunnelStore::storedName(m_txtTunnelName->text());
    if (name.trimmed().isEmpty()) {
        return refuse(m_txtTunnelName, QString(), false);
    }
    if (!IsValidPort(m_txtLocalPort->text())) {
        return refuse(m_txtLocalPort, StoreTexts::portRange(), false);
    }
    // Names compare without regard to letter case. A new tunnel or a copy must not take any existing
    // name; an edited tunnel may keep its own name but must not take another tunnel's.
    std::optional<qint64> owner;
    if (Result r = m_store.findTunnelName(name, owner); !r) {
        return refuse(m_txtTunnelName, r.error(), false);
    }
    if (owner && *owner != m_id) {
        return refuse(m_txtTunnelName, StoreTexts::tunnelExists(name), true);
    }
    QList<qint64> portOwners;
    if (Result r = m_store.findLocalPort(m_txtLocalPort->text().toInt(), portOwners); !r) {
        return refuse(m_txtLocalPort, r.error(), false);
    }
    for (qint64 id : portOwners) {
        if (id != m_id) {
            return refuse(m_txtLocalPort, StoreTexts::localPortExists(m_txtLocalPort->text()), true);
        }
    }
    if (!IsValidHost(m_txtSSHHost->text())) {
        return refuse(m_txtSSHHost, StoreTexts::invalidHost(), false);
    }
    if (!IsValidPort(m_txtSSHPort->text())) {
        return refuse(m_txtSSHPort, StoreTexts::portRange(), false);
    }
    if (!IsValidHost(m_txtRemoteHost->text())) {
        return refuse(m_txtRemoteHost, StoreTexts::invalidHost(), false);
    }
    if (!IsValidPort(m_txtRemotePort->text())) {
        return refuse(m_txtRemotePort, StoreTexts::portRange(), false);
    }
    if (!m_txtRemoteMAC->text().isEmpty() && !IsValidMAC(m_txtRemoteMAC->text())) {
        return refuse(m_txtRemoteMAC, StoreTexts::invalidMAC(), false);
    }
    return true;
}
