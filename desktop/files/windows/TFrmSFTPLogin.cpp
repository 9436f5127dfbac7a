#include "TFrmSFTPLogin.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "FileCommands.h"
#include "FileTexts.h"
#include "HostKeyStore.h"
#include "KeyPathStore.h"
#include "RevealButton.h"
#include "SftpTarget.h"
#include "StoreTexts.h"
#include "TDMData.h"
#include "ValueChecks.h"

TFrmSFTPLogin::TFrmSFTPLogin(TDMData& data, FileCommands& opener, QWidget* parent)
    : QDialog(parent), m_data(data), m_opener(opener), m_store(data) {
    setObjectName(QStringLiteral("TFrmSFTPLogin"));
    setWindowModality(Qt::WindowModal);
    resize(825, 256);

    m_ListBoxServers = new QListWidget(this);
    m_ListBoxServers->setObjectName(QStringLiteral("ListBoxServers"));
    m_ListBoxServers->setSelectionMode(QAbstractItemView::SingleSelection);

    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    m_LHost = label("LHost");
    m_LPort = label("LPort");
    m_LUser = label("LUser");
    m_LPassword = label("LPassword");
    m_LRemark = label("LRemark");
    m_EdHost = edit("EdHost", 1024);
    m_EdHost->setText(QStringLiteral("127.0.0.1"));
    m_EdPort = edit("EdPort", 5);
    m_EdPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_EdPort));
    m_EdPort->setText(QStringLiteral("22"));
    m_EdUser = edit("EdUser", 254);
    m_EdPassword = edit("EdPassword", 254);
    RevealButton::mask(m_EdPassword);
    auto* reveal = new RevealButton(m_EdPassword, this);
    reveal->setObjectName(QStringLiteral("BShowPass"));
    m_EdRemark = edit("EdRemark", 1024);

    const auto button = [this](const char* name, void (TFrmSFTPLogin::*click)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    m_BSave = button("BSave", &TFrmSFTPLogin::BSaveClick);
    m_BDelete = button("BDelete", &TFrmSFTPLogin::BDeleteClick);
    m_BDeleteAll = button("BDeleteAll", &TFrmSFTPLogin::BDeleteAllClick);
    m_BDelHostKey = button("BDelHostKey", &TFrmSFTPLogin::BDelHostKeyClick);
    m_BLogin = button("BLogin", &TFrmSFTPLogin::BLoginClick);
    m_BLogin->setDefault(true);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelRight"));
    panel->setFixedWidth(412);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(m_LHost, 0, 0);
    grid->addWidget(m_EdHost, 0, 1, 1, 2);
    grid->addWidget(m_LPort, 1, 0);
    grid->addWidget(m_EdPort, 1, 1, 1, 2);
    grid->addWidget(m_LUser, 2, 0);
    grid->addWidget(m_EdUser, 2, 1, 1, 2);
    grid->addWidget(m_LPassword, 3, 0);
    grid->addWidget(m_EdPassword, 3, 1);
    grid->addWidget(reveal, 3, 2);
    // The key file, after the password (the order of the log-in), with a picker.
    m_LKeyFile = new QLabel(panel);
    m_LKeyFile->setObjectName(QStringLiteral("LKeyFile"));
    m_EdKeyFile = edit("EdKeyFile", 4096);
    m_LKeyFile->setBuddy(m_EdKeyFile);
    m_BKeyFile = new QPushButton(QStringLiteral("..."), panel);
    m_BKeyFile->setObjectName(QStringLiteral("BKeyFile"));
    // As wide as the password's reveal button above it.
    m_BKeyFile->setFixedWidth(reveal->sizeHint().width());
    connect(m_BKeyFile, &QPushButton::clicked, this, [this] {
        const QString start = m_EdKeyFile->text().trimmed().isEmpty()
                                  ? QDir::home().filePath(QStringLiteral(".ssh"))
                                  : QFileInfo(m_EdKeyFile->text().trimmed()).absolutePath();
        const QString file = Dialogs::instance().openFileName(this, tr("Key file"), start, QString());
        if (!file.isEmpty()) {
            m_EdKeyFile->setText(file);
        }
    });
    grid->addWidget(m_LKeyFile, 4, 0);
    grid->addWidget(m_EdKeyFile, 4, 1);
    grid->addWidget(m_BKeyFile, 4, 2);
    grid->addWidget(m_LRemark, 5, 0);
    grid->addWidget(m_EdRemark, 5, 1, 1, 2);
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_BSave, 0, 0);
    buttons->addWidget(m_BDelete, 0, 1);
    buttons->addWidget(m_BDeleteAll, 0, 2);
    buttons->addWidget(m_BDelHostKey, 1, 0);
    buttons->addWidget(m_BLogin, 1, 2);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_ListBoxServers, 1);
    layout->addWidget(panel);

    // A click (or moving the selection with the keys) fills the fields; taking the focus does not.
    connect(m_ListBoxServers, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = m_ListBoxServers->selectedItems();
        if (!selected.isEmpty()) {
            fillFields(m_ListBoxServers->row(selected.first()));
        }
    });
    connect(m_ListBoxServers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { fillFields(m_ListBoxServers->row(item)); });
    connect(m_ListBoxServers, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        fillFields(m_ListBoxServers->row(item));
        BLoginClick();
    });
    connect(&m_opener, &FileCommands::busyChanged, this, &TFrmSFTPLogin::openerBusy);
    retranslate();
}

void TFrmSFTPLogin::retranslate() {
    setWindowTitle(tr("SFTP login"));
    m_LHost->setText(tr("Host"));
    m_LPort->setText(tr("Port "));
    m_LUser->setText(tr("User"));
    m_LPassword->setText(tr("Password"));
    m_LRemark->setText(tr("Remark"));
    m_LKeyFile->setText(tr("Key file"));
    m_BSave->setText(tr("Save"));
    m_BDelete->setText(tr("Delete"));
    m_BDeleteAll->setText(QStringLiteral("Delete All"));
    m_BDelHostKey->setText(QStringLiteral("Del Host Key"));
    m_BLogin->setText(tr("Login"));
}

void TFrmSFTPLogin::showEvent(QShowEvent* event) {
    retranslate();
    FillList();
    QDialog::showEvent(event);
}

void TFrmSFTPLogin::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TFrmSFTPLogin::reject() {
    // Not while a session is being opened from here: its window belongs to this dialog.
    if (!m_opener.busy()) {
        QDialog::reject();
    }
}

void TFrmSFTPLogin::openerBusy(bool busy) {
    for (QWidget* w : {static_cast<QWidget*>(m_BLogin), static_cast<QWidget*>(m_ListBoxServers)}) {
        w->setEnabled(!busy);
    }
}

void TFrmSFTPLogin::FillList() {
    const Result r = m_store.list(m_servers);
    // Filling selects nothing and fills no field.
    m_ListBoxServers->blockSignals(true);
    m_ListBoxServers->clear();
    for (const SftpLogin& login : std::as_const(m_servers)) {
        m_ListBoxServers->addItem(login.entry());
    }
    m_ListBoxServers->setCurrentRow(-1);
    m_ListBoxServers->blockSignals(false);
    if (!r) {
        Dialogs::error(this, r.error());
    }
}

void TFrmSFTPLogin::fillFields(int index) {
    if (index < 0 || index >= m_servers.size()) {
        return;
    }
    const SftpLogin& login = m_servers.at(index);
    m_EdHost->setText(login.HOST);
    m_EdPort->setText(QString::number(login.PORT));
    m_EdUser->setText(login.USERNAME);
    m_EdPassword->setText(login.PASS);
    m_EdRemark->setText(login.REMARK);
    m_EdKeyFile->setText(KeyPathStore(m_data.MYAPPPATH()).sftpKey(login.HOST, login.PORT, login.USERNAME));
}

bool TFrmSFTPLogin::Validate() {
    if (!IsValidHost(m_EdHost->text())) {
        Dialogs::error(this, StoreTexts::invalidHost());
        m_EdHost->setFocus();
        return false;
    }
    if (!IsValidPort(m_EdPort->text())) {
        Dialogs::error(this, StoreTexts::portRange());
        m_EdPort->setFocus();
        return false;
    }
    if (m_EdUser->text().trimmed().isEmpty()) {
        Dialogs::information(this, FileTexts::enterUser());
        m_EdUser->setFocus();
        return false;
    }
    return true;
}

void TFrmSFTPLogin::BSaveClick() {
    if (!Validate()) {
        return;
    }
    const SftpLogin login{m_EdHost->text(), m_EdPort->text().toInt(), m_EdUser->text(), m_EdPassword->text(),
                          m_EdRemark->text()};
    Result r = m_store.save(login);
    if (r) {
        r = KeyPathStore(m_data.MYAPPPATH()).setSftpKey(login.HOST, login.PORT, login.USERNAME, m_EdKeyFile->text());
    }
    if (!r) {
        Dialogs::error(this, r.error());
    }
    FillList();
}

void TFrmSFTPLogin::BDeleteClick() {
    if (m_ListBoxServers->selectedItems().isEmpty()) {
        return;
    }
    if (Dialogs::instance().message(this, Dialogs::Kind::Warning, windowTitle(), Dialogs::areYouSureText(),
                                    Dialogs::Buttons(Dialogs::Yes) | Dialogs::No, Dialogs::No) != Dialogs::Yes) {
        return;
    }
    // The values in the edits, not the selected entry's stored ones.
    Result r = m_store.remove(m_EdHost->text(), m_EdPort->text().toInt(), m_EdUser->text());
    if (r) {
        r = KeyPathStore(m_data.MYAPPPATH()).setSftpKey(m_EdHost->text(), m_EdPort->text().toInt(), m_EdUser->text(),
                                                        QString());
    }
    if (!r) {
        Dialogs::error(this, r.error());
    }
    FillList();
}

void TFrmSFTPLogin::BDeleteAllClick() {
    if (Dialogs::instance().message(this, Dialogs::Kind::Warning, windowTitle(), Dialogs::areYouSureText(),
                                    Dialogs::Buttons(Dialogs::Yes) | Dialogs::No, Dialogs::No) != Dialogs::Yes) {
        return;
    }
    Result r = m_store.removeAll();
    if (r) {
        r = KeyPathStore(m_data.MYAPPPATH()).removeAllSftp();
    }
    if (!r) {
        Dialogs::error(this, r.error());
    }
    FillList();
}

void TFrmSFTPLogin::BDelHostKeyClick() {
    // The file host + ".key_" + port, the name a session of this host and port keeps its key under. A host
    // that could not name a file (or a port that is not one) has no key file.
    const QString port = m_EdPort->text();
    Result deleted = Result::failure(FileTexts::hostKeyNotDeleted());
    if (IsValidPort(port)) {
        HostKeyStore keys(m_data.MYAPPPATH(), SftpTarget::keyExtension(port.toInt()));
        deleted = keys.deleteKeyFile(m_EdHost->text());
    }
    if (deleted) {
        Dialogs::information(this, FileTexts::hostKeyDeleted());
    } else {
        Dialogs::error(this, FileTexts::hostKeyNotDeleted());
    }
}

void TFrmSFTPLogin::BLoginClick() {
    if (m_opener.busy() || !Validate()) {
        return;
    }
    m_opener.OpenSFTPSession(this, m_EdHost->text(), m_EdPort->text().toInt(), m_EdUser->text(), m_EdPassword->text(),
                             m_lang, m_EdKeyFile->text().trimmed());
}
