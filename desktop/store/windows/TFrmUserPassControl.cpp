#include "TFrmUserPassControl.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "Dialogs.h"
#include "RevealButton.h"
#include "SkyPanel.h"
#include "StoreTexts.h"
#include "TunnelStore.h"

namespace {

enum Row { TitleRow = 0, OldUserRow, NewUserRow, OldPassRow, NewPassRow, ConfirmRow, ButtonRow };

QString applicationTitle() {
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Tarnwick") : name;
}

}  // namespace

TFrmUserPassControl::TFrmUserPassControl(TunnelStore& store, UserPassMode mode, const TunnelRecord& tunnel,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_store(store), m_mode(mode), m_tunnel(tunnel) {
    setObjectName(QStringLiteral("TFrmUserPassControl"));
    setModal(true);

    auto* panel = new SkyPanel(this);
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setVerticalSpacing(3);

    m_LblTunnelName = new QLabel(panel);
    m_LblTunnelName->setObjectName(QStringLiteral("LblTunnelName"));
    m_LblTunnelName->setAlignment(Qt::AlignCenter);
    QPalette red = m_LblTunnelName->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_LblTunnelName->setPalette(red);
    QFont bold = m_LblTunnelName->font();
    bold.setBold(true);
    m_LblTunnelName->setFont(bold);
    m_grid->addWidget(m_LblTunnelName, TitleRow, 0, 1, 3);

    auto addRow = [&](int row, const char* labelName, const char* editName, bool masked, QLabel*& label,
                      QLineEdit*& edit) -> QWidget* {
        label = new QLabel(panel);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(panel);
        edit->setObjectName(QLatin1String(editName));
        edit->setMaxLength(254);
        label->setBuddy(edit);
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(edit, row, 1);
        if (!masked) {
            return nullptr;
        }
        RevealButton::mask(edit);
        auto* reveal = new RevealButton(edit, panel);
        m_grid->addWidget(reveal, row, 2);
        return reveal;
    };
    addRow(OldUserRow, "LSSHUser", "EdSSHUser", false, m_LSSHUser, m_EdSSHUser);
    addRow(NewUserRow, "LNewSSHUser", "EdNewSSHUser", false, m_LNewSSHUser, m_EdNewSSHUser);
    m_BPass1 = addRow(OldPassRow, "LSSHPass", "EdSSHPass", true, m_LSSHPass, m_EdSSHPass);
    m_BPass2 = addRow(NewPassRow, "LNewSSHPass", "EdNewSSHPass", true, m_LNewSSHPass, m_EdNewSSHPass);
    m_BPass3 = addRow(ConfirmRow, "LConfirmSSHPass", "EdConfirmSSHPass", true, m_LConfirmSSHPass, m_EdConfirmSSHPass);
    m_BPass1->setObjectName(QStringLiteral("BPass1"));
    m_BPass2->setObjectName(QStringLiteral("BPass2"));
    m_BPass3->setObjectName(QStringLiteral("BPass3"));
    m_grid->setColumnStretch(1, 1);

    m_BOK = new QPushButton(QStringLiteral("OK"), panel);
    m_BOK->setObjectName(QStringLiteral("BOK"));
    m_BOK->setDefault(true);
    m_BCancel = new QPushButton(panel);
    m_BCancel->setObjectName(QStringLiteral("BCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_BOK);
    buttons->addWidget(m_BCancel);
    buttons->addStretch();
    m_grid->addLayout(buttons, ButtonRow, 0, 1, 3);

    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(6, 4, 6, 4);
    inner->addLayout(m_grid);
    inner->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    connect(m_BOK, &QPushButton::clicked, this, &TFrmUserPassControl::onOk);
    connect(m_BCancel, &QPushButton::clicked, this, &QDialog::reject);

    layOut();
    retranslate();
}

int TFrmUserPassControl::designHeight(UserPassMode mode) {
    switch (mode) {
        case UserPassMode::ChangeUser:
            return 122;
        case UserPassMode::ChangeAllUsers:
            return 93;
        case UserPassMode::ChangePassword:
            return 150;
        case UserPassMode::ChangeAllPasswords:
            return 122;
    }
    return 122;
}

void TFrmUserPassControl::layOut() {
    const bool user = m_mode == UserPassMode::ChangeUser;
    const bool password = m_mode == UserPassMode::ChangePassword;
    const bool users = user || m_mode == UserPassMode::ChangeAllUsers;
    const bool passwords = !users;
    for (QWidget* w : {static_cast<QWidget*>(m_LSSHUser), static_cast<QWidget*>(m_EdSSHUser)}) {
        w->setVisible(user);
    }
    for (QWidget* w : {static_cast<QWidget*>(m_LNewSSHUser), static_cast<QWidget*>(m_EdNewSSHUser)}) {
        w->setVisible(users);
    }
    for (QWidget* w : {static_cast<QWidget*>(m_LSSHPass), static_cast<QWidget*>(m_EdSSHPass), m_BPass1}) {
        w->setVisible(password);
    }
    for (QWidget* w : {static_cast<QWidget*>(m_LNewSSHPass), static_cast<QWidget*>(m_EdNewSSHPass), m_BPass2,
                       static_cast<QWidget*>(m_LConfirmSSHPass), static_cast<QWidget*>(m_EdConfirmSSHPass), m_BPass3}) {
        w->setVisible(passwords);
    }
    if (user) {
        m_EdSSHUser->setText(m_tunnel.SSHUser);
        m_EdSSHUser->setEnabled(false);
    }
    const double scale = logicalDpiY() / 96.0;
    setFixedSize(static_cast<int>(std::lround(400 * scale)),
                 static_cast<int>(std::lround(designHeight(m_mode) * scale)));
}

void TFrmUserPassControl::retranslate() {
    const bool oneTunnel = m_mode == UserPassMode::ChangeUser || m_mode == UserPassMode::ChangePassword;
    m_LblTunnelName->setText(oneTunnel ? m_tunnel.TunnelName : UserPassModes::caption(m_mode));
    m_LSSHUser->setText(tr("Old SSH User:"));
    m_LNewSSHUser->setText(tr("New SSH User:"));
    m_LSSHPass->setText(tr("Old SSH Password:"));
    m_LNewSSHPass->setText(tr("New SSH Password:"));
    m_LConfirmSSHPass->setText(tr("Confirm SSH Password:"));
    m_BCancel->setText(tr("Cancel"));
}

void TFrmUserPassControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

QLineEdit* TFrmUserPassControl::firstEdit() const {
    switch (m_mode) {
        case UserPassMode::ChangeUser:
        case UserPassMode::ChangeAllUsers:
            return m_EdNewSSHUser;
        case UserPassMode::ChangePassword:
            return m_EdSSHPass;
        case UserPassMode::ChangeAllPasswords:
            return m_EdNewSSHPass;
    }
    return m_EdNewSSHUser;
}

void TFrmUserPassControl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    retranslate();
    firstEdit()->setFocus();
}

bool TFrmUserPassControl::refuse(QLineEdit* field, const QString& message) {
    Dialogs::error(this, message);
    field->setFocus();
    return false;
}

void TFrmUserPassControl::onOk() {
    const Dialogs::Button answer =
        Dialogs::instance().message(this, Dialogs::Kind::Warning, applicationTitle(), Dialogs::areYouSureText(),
                                    Dialogs::Buttons(Dialogs::Yes) | Dialogs::No, Dialogs::Yes);
    if (answer != Dialogs::Yes) {
        reject();
        return;
    }
    Result r = Result::success();
    switch (m_mode) {
        case UserPassMode::ChangeUser:
            r = m_store.setSSHUser(m_tunnel.ID, m_EdNewSSHUser->text());
            break;
        case UserPassMode::ChangePassword: {
            QString stored;
            r = m_store.storedPassword(m_tunnel.ID, stored);
            if (!r) {
                break;
            }
            if (!TunnelStore::oldPasswordMatches(stored, m_EdSSHPass->text())) {
                refuse(m_EdSSHPass, StoreTexts::invalidOldPassword());
                return;
            }
            if (m_EdNewSSHPass->text() != m_EdConfirmSSHPass->text()) {
                refuse(m_EdNewSSHPass, StoreTexts::passwordsDiffer());
                return;
            }
            r = m_store.setSSHPassword(m_tunnel.ID, m_EdNewSSHPass->text());
            break;
        }
        case UserPassMode::ChangeAllUsers:
            r = m_store.setAllSSHUsers(m_EdNewSSHUser->text());
            break;
        case UserPassMode::ChangeAllPasswords:
            if (m_EdNewSSHPass->text() != m_EdConfirmSSHPass->text()) {
                refuse(m_EdNewSSHPass, StoreTexts::passwordsDiffer());
                return;
            }
            r = m_store.setAllSSHPasswords(m_EdNewSSHPass->text());
            break;
    }
    if (!r) {
        Dialogs::error(this, r.error());
        return;
    }
    accept();
}
