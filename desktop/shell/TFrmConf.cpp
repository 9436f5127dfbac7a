#include "TFrmConf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "RevealButton.h"
#include "ServconfRecord.h"
#include "ServerConnection.h"
#include "ServerLinkSettings.h"
#include "StoreTexts.h"
#include "Styles.h"
#include "Translations.h"
#include "TunnelOptionsPane.h"
#include "ValueChecks.h"

namespace {

QLineEdit* pinEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(4);
    edit->setEchoMode(QLineEdit::Password);
    // Masked with "*" whatever the style's own mask character.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
    return edit;
}

QLabel* label(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

TFrmConf::TFrmConf(SqlDatabase& db, int language, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_db(db), m_language(language), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("TFrmConf"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildUi();
    ChangeLanguage();
    buildStyleMenu();
}

void TFrmConf::buildUi() {
    auto* layout = new QVBoxLayout(this);

    GBMasterPIN = new QGroupBox(this);
    GBMasterPIN->setObjectName(QStringLiteral("GBMasterPIN"));
    auto* pinLayout = new QGridLayout(GBMasterPIN);
    // The note stays English in both languages.
    m_note = new QLabel(QStringLiteral("Please register a master PIN to start using the application.\n"
                                       "NOTE: The PIN guards the program's windows; the stored data is encrypted "
                                       "with the database password. If the database password is lost the stored "
                                       "data can not be recovered."),
                        GBMasterPIN);
    m_note->setObjectName(QStringLiteral("MemoNote"));
    m_note->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_note->setWordWrap(true);
    LPIN = label(GBMasterPIN, QStringLiteral("LPIN"));
    EdPINCode = pinEdit(GBMasterPIN, QStringLiteral("EdPINCode"));
    LPINAgain = label(GBMasterPIN, QStringLiteral("LPINAgain"));
    EdPINCodeConfirm = pinEdit(GBMasterPIN, QStringLiteral("EdPINCodeConfirm"));
    pinLayout->addWidget(m_note, 0, 0, 1, 4);
    pinLayout->addWidget(LPIN, 1, 0);
    pinLayout->addWidget(EdPINCode, 1, 1);
    pinLayout->addWidget(LPINAgain, 1, 2);
    pinLayout->addWidget(EdPINCodeConfirm, 1, 3);
    LDBPassword = label(GBMasterPIN, QStringLiteral("LDBPassword"));
    EdDBPassword = new QLineEdit(GBMasterPIN);
    EdDBPassword->setObjectName(QStringLiteral("EdDBPassword"));
    EdDBPassword->setEchoMode(QLineEdit::Password);
    EdDBPassword->setMaxLength(254);
    BDBPassShow = new RevealButton(EdDBPassword, GBMasterPIN);
    BDBPassShow->setObjectName(QStringLiteral("BDBPassShow"));
    auto* dbPassRow = new QHBoxLayout();
    dbPassRow->addWidget(EdDBPassword);
    dbPassRow->addWidget(BDBPassShow);
    pinLayout->addWidget(LDBPassword, 2, 0);
    pinLayout->addLayout(dbPassRow, 2, 1, 1, 3);
    layout->addWidget(GBMasterPIN);

    GBDBServer = new QGroupBox(this);
    GBDBServer->setObjectName(QStringLiteral("GBDBServer"));
    auto* serverLayout = new QGridLayout(GBDBServer);
    LSSHHost = label(GBDBServer, QStringLiteral("LSSHHost"));
    EdHost = new QLineEdit(GBDBServer);
    EdHost->setObjectName(QStringLiteral("EdHost"));
    EdHost->setMaxLength(1024);
    LSSHPort = label(GBDBServer, QStringLiteral("LSSHPort"));
    EdPort = new QLineEdit(GBDBServer);
    EdPort->setObjectName(QStringLiteral("EdPort"));
    EdPort->setMaxLength(5);
    EdPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), EdPort));
    LSSHUser = label(GBDBServer, QStringLiteral("LSSHUser"));
    EdUser = new QLineEdit(GBDBServer);
    EdUser->setObjectName(QStringLiteral("EdUser"));
    EdUser->setMaxLength(254);
    LSSHPassword = label(GBDBServer, QStringLiteral("LSSHPassword"));
    EdPass = new QLineEdit(GBDBServer);
    EdPass->setObjectName(QStringLiteral("EdPass"));
    EdPass->setMaxLength(254);
    EdPass->setEchoMode(QLineEdit::Password);
    BPassShow = new RevealButton(EdPass, GBDBServer);
    BPassShow->setObjectName(QStringLiteral("BPassShow"));
    auto* passRow = new QHBoxLayout();
    passRow->addWidget(EdPass);
    passRow->addWidget(BPassShow);
    serverLayout->addWidget(LSSHHost, 0, 0);
    serverLayout->addWidget(EdHost, 0, 1);
    serverLayout->addWidget(LSSHPort, 0, 2);
    serverLayout->addWidget(EdPort, 0, 3);
    serverLayout->addWidget(LSSHUser, 1, 0);
    serverLayout->addWidget(EdUser, 1, 1);
    serverLayout->addWidget(LSSHPassword, 1, 2);
    serverLayout->addLayout(passRow, 1, 3);
    CBUseTls = new QCheckBox(GBDBServer);
    CBUseTls->setObjectName(QStringLiteral("CBUseTls"));
    CBUseTls->setChecked(true);
    BForgetCertificate = new QPushButton(GBDBServer);
    BForgetCertificate->setObjectName(QStringLiteral("BForgetCertificate"));
    auto* tlsRow = new QHBoxLayout;
    tlsRow->addWidget(CBUseTls);
    tlsRow->addStretch(1);
    tlsRow->addWidget(BForgetCertificate);
    serverLayout->addLayout(tlsRow, 2, 1, 1, 3);
    serverLayout->setColumnStretch(1, 3);
    serverLayout->setColumnStretch(3, 2);
    layout->addWidget(GBDBServer);

    auto* row = new QHBoxLayout();
    GroupStyles = new QGroupBox(this);
    GroupStyles->setObjectName(QStringLiteral("GroupStyles"));
    auto* styleLayout = new QHBoxLayout(GroupStyles);
    BtnStyle = new QToolButton(GroupStyles);
    BtnStyle->setObjectName(QStringLiteral("BtnStyle"));
    BtnStyle->setPopupMode(QToolButton::MenuButtonPopup);
    BtnStyle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    StyleMenu = new QMenu(BtnStyle);
    StyleMenu->setObjectName(QStringLiteral("StyleMenu"));
    BtnStyle->setMenu(StyleMenu);
    connect(BtnStyle, &QToolButton::clicked, BtnStyle, &QToolButton::showMenu);
    styleLayout->addWidget(BtnStyle);
    row->addWidget(GroupStyles);

    GroupBoxLanguage = new QGroupBox(this);
    GroupBoxLanguage->setObjectName(QStringLiteral("GroupBoxLanguage"));
    auto* langLayout = new QHBoxLayout(GroupBoxLanguage);
    CBLang = new QComboBox(GroupBoxLanguage);
    CBLang->setObjectName(QStringLiteral("CBLang"));
    CBLang->addItems({QStringLiteral("English"), QStringLiteral("Български")});
    langLayout->addWidget(CBLang);
    row->addWidget(GroupBoxLanguage);
    layout->addLayout(row);

    m_tunnelOptions = new TunnelOptionsPane(this);
    layout->addWidget(m_tunnelOptions);

    auto* buttons = new QHBoxLayout();
    BDefault = new QPushButton(this);
    BDefault->setObjectName(QStringLiteral("BDefault"));
    BSave = new QPushButton(this);
    BSave->setObjectName(QStringLiteral("BSave"));
    BSave->setDefault(true);
    BCancel = new QPushButton(this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    buttons->addWidget(BDefault);
    buttons->addStretch();
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);

    connect(BDefault, &QPushButton::clicked, this, &TFrmConf::BDefaultClick);
    connect(BSave, &QPushButton::clicked, this, &TFrmConf::BSaveClick);
    connect(BForgetCertificate, &QPushButton::clicked, this, &TFrmConf::BForgetCertificateClick);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 0);
}

void TFrmConf::ChangeLanguage() {
    setWindowTitle(tr("Settings"));
    LSSHHost->setText(tr("Host"));
    LSSHPort->setText(tr("Port"));
    LSSHUser->setText(tr("User"));
    LSSHPassword->setText(tr("Password"));
    LPIN->setText(tr("PIN"));
    LPINAgain->setText(tr("Confirm PIN"));
    LDBPassword->setText(tr("Database password"));
    EdDBPassword->setToolTip(
        tr("Encrypts the local database. The server link needs the same password as PASSWORD in TarnwickServer.ini."));
    BDefault->setText(tr("Default"));
    BSave->setText(tr("Save"));
    BCancel->setText(tr("Cancel"));
    GroupBoxLanguage->setTitle(tr(" Language "));
    BtnStyle->setText(tr("Styles"));
    GroupStyles->setTitle(tr("Styles"));
    GBMasterPIN->setTitle(tr(" Master PIN "));
    GBDBServer->setTitle(tr(" Tarnwick database server "));
    EdPort->setToolTip(tr("Default port 21200"));
    CBUseTls->setText(tr("Use TLS"));
    CBUseTls->setToolTip(tr("Without TLS the server's user name, password and data travel in clear text."));
    BForgetCertificate->setText(tr("Forget the server's certificate"));
    m_tunnelOptions->retranslate();
}

void TFrmConf::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ChangeLanguage();
    }
    QDialog::changeEvent(event);
}

void TFrmConf::buildStyleMenu() {
    StyleMenu->clear();
    const QString active = Styles::current();
    for (const QString& name : Styles::names()) {
        QAction* item = StyleMenu->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == active);
        connect(item, &QAction::triggered, this, [this, name] { chooseStyle(name); });
    }
}

void TFrmConf::chooseStyle(const QString& name) {
    if (!Styles::apply(name)) {
        Dialogs::error(this, tr("Style %1 not found.").arg(name));
    }
    const QString active = Styles::current();
    for (QAction* item : StyleMenu->actions()) {
        item->setChecked(item->text() == active);
    }
    QSettings settings;
    settings.setValue(QStringLiteral("Style"), active);
}

void TFrmConf::showEvent(QShowEvent* event) {
    if (!m_loaded) {
        loadFromDatabase();
    }
    // The wrapped note makes the layout's height depend on its width, which the minimum size does not
    // count: at least as tall as the contents need at this width, so no row is squeezed.
    if (layout()->hasHeightForWidth()) {
        const int needed = layout()->totalHeightForWidth(width());
        if (needed > height()) {
            resize(width(), needed);
        }
    }
    QDialog::showEvent(event);
}

void TFrmConf::loadFromDatabase() {
    m_loaded = true;
    {
        const QSignalBlocker block(CBLang);
        CBLang->setCurrentIndex(m_language == 0 || m_language == 1 ? m_language : -1);
    }
    connect(CBLang, &QComboBox::currentIndexChanged, this, &TFrmConf::CBLangChange, Qt::UniqueConnection);
    const ServconfRecord config = ServconfRecord::read(m_db);
    EdHost->setText(config.HOST);
    EdPort->setText(config.PORT ? QString::number(*config.PORT) : QString());
    EdUser->setText(config.USER);
    EdPass->setText(config.PASS);
    EdPINCode->setText(config.PINCODE);
    EdPINCodeConfirm->setText(config.PINCODE);
    EdDBPassword->setText(m_hooks.databasePassword ? m_hooks.databasePassword() : QString());
    CBUseTls->setChecked(ServerLinkSettings::useTls());
    m_tunnelOptions->load();
}

void TFrmConf::BForgetCertificateClick() {
    // The server named in the edits, written as the connection writes it.
    const QString host = EdHost->text().trimmed();
    const int port = EdPort->text().trimmed().isEmpty() ? ServerConnection::kDefaultPort : EdPort->text().toInt();
    const QString address = ServerConnection(host, port, QString(), QString()).address();
    if (host.isEmpty() || !ServerLinkSettings::forgetCertificate(address)) {
        Dialogs::information(this, tr("No certificate is kept for the server %1.").arg(address));
        return;
    }
    Dialogs::information(this, tr("The certificate of the server %1 is forgotten: the next connection shows the "
                                  "server's certificate and asks again.")
                                   .arg(address));
}

void TFrmConf::BDefaultClick() {
    EdHost->setText(QStringLiteral("127.0.0.1"));
    EdPort->setText(QStringLiteral("21200"));
    CBUseTls->setChecked(true);
}

void TFrmConf::CBLangChange(int index) {
    if (index < 0) {
        return;
    }
    m_language = index;
    Translations::apply(index);
    if (m_hooks.languageChanged) {
        m_hooks.languageChanged(index);
    }
}

void TFrmConf::BSaveClick() {
    const QString host = EdHost->text();
    if (!host.trimmed().isEmpty() && !IsValidHost(host)) {
        Dialogs::error(this, tr("Enter valid Host!"));
        EdHost->setFocus();
        return;
    }
    const QString port = EdPort->text();
    if (!port.trimmed().isEmpty() && !IsValidPort(port)) {
        Dialogs::error(this, StoreTexts::portRange());
        EdPort->setFocus();
        return;
    }
    if (EdPINCode->text().size() < 4) {
        Dialogs::information(this, tr("PIN can be from 0000 to 9999"));
        EdPINCode->setFocus();
        return;
    }
    if (EdPINCodeConfirm->text().size() < 4) {
        Dialogs::information(this, tr("PIN can be from 0000 to 9999"));
        EdPINCodeConfirm->setFocus();
        return;
    }
    if (EdPINCode->text() != EdPINCodeConfirm->text()) {
        Dialogs::information(this, tr("The PIN and confirmation PIN did not match."));
        EdPINCodeConfirm->setFocus();
        return;
    }
    const QString dbPassword = EdDBPassword->text();
    const bool rekey = m_hooks.databasePassword && dbPassword != m_hooks.databasePassword();
    if (rekey && dbPassword.isEmpty()) {
        Dialogs::error(this, tr("The database password cannot be empty."));
        EdDBPassword->setFocus();
        return;
    }
    ServconfRecord config;
    config.HOST = host;
    if (!port.trimmed().isEmpty()) {
        config.PORT = port.toInt();
    }
    config.USER = EdUser->text();
    config.PASS = EdPass->text();
    config.PINCODE = EdPINCode->text();
    const Result stored = config.replace(m_db);
    if (!stored) {
        Dialogs::error(this, stored.error());
        return;
    }
    ServerLinkSettings::setUseTls(CBUseTls->isChecked());
    m_tunnelOptions->save();
    if (m_hooks.pinSaved) {
        m_hooks.pinSaved(config.PINCODE);
    }
    if (rekey && m_hooks.changeDatabasePassword) {
        const Result changed = m_hooks.changeDatabasePassword(dbPassword);
        if (!changed) {
            Dialogs::error(this, tr("The database password was not changed: %1").arg(changed.error()));
            EdDBPassword->setFocus();
            return;
        }
        if (m_hooks.databasePasswordPlace &&
            m_hooks.databasePasswordPlace() == DatabaseSettings::Place::SettingsFile) {
            Dialogs::warning(this, tr("No secret service answered: the database password is kept in the settings "
                                      "file, which only you can read."));
        }
    }
    accept();
}
