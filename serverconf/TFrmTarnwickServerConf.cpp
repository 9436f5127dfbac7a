#include "TFrmTarnwickServerConf.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "ServerCertificateInfo.h"
#include "ServerConfPaths.h"
#include "ServerLastError.h"
#include "ServerConfRules.h"
#include "ServerIniFields.h"
#include "ServerLauncher.h"
#include "ServiceControl.h"

namespace {

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(b->sizeHint().width() + 16);
    return b;
}

const QStringList kStatusTexts = {
    QStringLiteral("TarnwickServerMng service is not running."),
    QStringLiteral("TarnwickServerMng service is starting."),
    QStringLiteral("TarnwickServerMng service is stopping."),
    QStringLiteral("TarnwickServerMng service is running."),
    QStringLiteral("TarnwickServerMng service continue is pending."),
    QStringLiteral("TarnwickServerMng service pause is pending."),
    QStringLiteral("TarnwickServerMng service is paused."),
};

}  // namespace

TFrmTarnwickServerConf::TFrmTarnwickServerConf(ServiceControl& services, const QString& programFolder,
                                               const QString& homeFolder, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_programFolder(programFolder),
      m_homeFolder(homeFolder.isEmpty() ? programFolder : homeFolder),
      m_openFolder([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("FrmTarnwickServerConf"));
    setWindowTitle(QStringLiteral("TarnwickServer configurator"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildConfigurationTab(), QStringLiteral("Configuration"));
    m_serviceTab = buildServiceTab();
    m_pages->addTab(m_serviceTab, QStringLiteral("Service"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pages->widget(index) == m_serviceTab) {
            refreshStatus();
        }
    });
    resize(560, 340);
}

QWidget* TFrmTarnwickServerConf::buildConfigurationTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsConfiguration"));
    m_iniLabel = new QLabel(tab);
    m_iniLabel->setObjectName(QStringLiteral("STIniFile"));
    m_iniLabel->setAlignment(Qt::AlignCenter);
    m_iniLabel->setWordWrap(true);
    QFont bold = m_iniLabel->font();
    bold.setBold(true);
    m_iniLabel->setFont(bold);

    auto* pathGroup = new QGroupBox(QStringLiteral(" DATABASEPATH section "), tab);
    pathGroup->setObjectName(QStringLiteral("GroupSQLCMDPATH"));
    auto* pathLabel = new QLabel(QStringLiteral("PATH"), pathGroup);
    pathLabel->setObjectName(QStringLiteral("Label2"));
    m_path = new QLineEdit(pathGroup);
    m_path->setObjectName(QStringLiteral("EdPATH"));
    pathLabel->setBuddy(m_path);
    auto* dir = button(QStringLiteral("BDir"), QStringLiteral("..."), pathGroup);
    dir->setFixedWidth(40);
    auto* pathRow = new QHBoxLayout(pathGroup);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(dir);
    buildPathMenu();

    auto* serverGroup = new QGroupBox(QStringLiteral(" SERVER section "), tab);
    serverGroup->setObjectName(QStringLiteral("GroupDATABASENAME"));
    auto* portLabel = new QLabel(QStringLiteral("Port:"), serverGroup);
    portLabel->setObjectName(QStringLiteral("Label3"));
    m_port = new QLineEdit(QStringLiteral("0"), serverGroup);
    m_port->setObjectName(QStringLiteral("EDDSPORT"));
    m_port->setMaxLength(17);
    m_port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_port));
    m_port->setMaximumWidth(120);
    portLabel->setBuddy(m_port);
    m_tls = new QCheckBox(QStringLiteral("TLS (HTTPS)"), serverGroup);
    m_tls->setObjectName(QStringLiteral("CBTLS"));
    m_tls->setToolTip(QStringLiteral("Without TLS, user names, passwords and data travel in clear text."));
    auto* certLabel = new QLabel(QStringLiteral("TLSCERT"), serverGroup);
    certLabel->setObjectName(QStringLiteral("LTLSCERT"));
    m_tlsCertificate = new QLineEdit(serverGroup);
    m_tlsCertificate->setObjectName(QStringLiteral("EdTLSCERT"));
    m_tlsCertificate->setPlaceholderText(QStringLiteral("TarnwickServer.crt beside the INI file"));
    certLabel->setBuddy(m_tlsCertificate);
    auto* keyLabel = new QLabel(QStringLiteral("TLSKEY"), serverGroup);
    keyLabel->setObjectName(QStringLiteral("LTLSKEY"));
    m_tlsKey = new QLineEdit(serverGroup);
    m_tlsKey->setObjectName(QStringLiteral("EdTLSKEY"));
    m_tlsKey->setPlaceholderText(QStringLiteral("TarnwickServer.key beside the INI file"));
    keyLabel->setBuddy(m_tlsKey);
    m_certificate = new QLabel(serverGroup);
    m_certificate->setObjectName(QStringLiteral("STCertificate"));
    m_certificate->setWordWrap(true);
    m_certificate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* serverGrid = new QGridLayout(serverGroup);
    serverGrid->addWidget(portLabel, 0, 0);
    serverGrid->addWidget(m_port, 0, 1, Qt::AlignLeft);
    serverGrid->addWidget(m_tls, 0, 2);
    serverGrid->addWidget(certLabel, 1, 0);
    serverGrid->addWidget(m_tlsCertificate, 1, 1, 1, 2);
    serverGrid->addWidget(keyLabel, 2, 0);
    serverGrid->addWidget(m_tlsKey, 2, 1, 1, 2);
    serverGrid->addWidget(m_certificate, 3, 0, 1, 3);
    serverGrid->setColumnStretch(2, 1);
    connect(m_tls, &QCheckBox::toggled, this, [this](bool on) {
        m_tlsCertificate->setEnabled(on);
        m_tlsKey->setEnabled(on);
    });
    connect(m_tlsCertificate, &QLineEdit::textChanged, this, [this] { showCertificate(); });

    auto* open = button(QStringLiteral("BOpen"), QStringLiteral("Open INI file"), tab);
    auto* defaults = button(QStringLiteral("BDefault"), QStringLiteral("Default INI file"), tab);
    auto* apply = button(QStringLiteral("BApply"), QStringLiteral("Save"), tab);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(defaults);
    buttons->addStretch(1);
    buttons->addWidget(apply);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(m_iniLabel);
    layout->addWidget(pathGroup);
    layout->addWidget(serverGroup);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(dir, &QPushButton::clicked, this, &TFrmTarnwickServerConf::BDirClick);
    connect(open, &QPushButton::clicked, this, &TFrmTarnwickServerConf::BOpenClick);
    connect(defaults, &QPushButton::clicked, this, &TFrmTarnwickServerConf::BDefaultClick);
    connect(apply, &QPushButton::clicked, this, &TFrmTarnwickServerConf::BApplyClick);
    return tab;
}

QWidget* TFrmTarnwickServerConf::buildServiceTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsService"));
    m_statusGroup = new QGroupBox(QStringLiteral("      TarnwickServerMng сървис състояние      "), tab);
    m_statusGroup->setObjectName(QStringLiteral("rgServiceStatus"));
    m_statusButtons = new QButtonGroup(m_statusGroup);
    auto* items = new QVBoxLayout(m_statusGroup);
    for (int i = 0; i < kStatusTexts.size(); ++i) {
        auto* item = new QRadioButton(kStatusTexts[i], m_statusGroup);
        item->setObjectName(QStringLiteral("rgServiceStatus_%1").arg(i));
        m_statusButtons->addButton(item, i);
        items->addWidget(item);
    }
    auto* start = button(QStringLiteral("BStartSrv"), QStringLiteral("Start"), tab);
    auto* stop = button(QStringLiteral("BStopSrv"), QStringLiteral("Stop"), tab);
    auto* refresh = button(QStringLiteral("BRefresh"), QStringLiteral("Refresh"), tab);
    auto* install = button(QStringLiteral("BInstall"), QStringLiteral("Install"), tab);
    auto* uninstall = button(QStringLiteral("BUninstall"), QStringLiteral("Uninstall"), tab);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {start, stop, refresh}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(install);
    buttons->addWidget(uninstall);
    m_lastError = new QLabel(tab);
    m_lastError->setObjectName(QStringLiteral("LLastError"));
    m_lastError->setWordWrap(true);
    m_lastError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* status = new QVBoxLayout;
    status->addWidget(m_statusGroup, 1);
    status->addWidget(m_lastError);
    auto* layout = new QHBoxLayout(tab);
    layout->addLayout(status, 1);
    layout->addLayout(buttons);

    // The group only shows the state: a click on an item reads the real state again.
    connect(m_statusButtons, &QButtonGroup::idClicked, this, [this](int) { refreshStatus(); });
    connect(start, &QPushButton::clicked, this, &TFrmTarnwickServerConf::BStartSrvClick);
    connect(stop, &QPushButton::clicked, this, &TFrmTarnwickServerConf::BStopSrvClick);
    connect(refresh, &QPushButton::clicked, this, &TFrmTarnwickServerConf::refreshStatus);
    connect(install, &QPushButton::clicked, this, &TFrmTarnwickServerConf::BInstallClick);
    connect(uninstall, &QPushButton::clicked, this, &TFrmTarnwickServerConf::BUninstallClick);
    return tab;
}

void TFrmTarnwickServerConf::buildPathMenu() {
    m_pathMenu = new QMenu(this);
    m_pathMenu->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const QString& name, const QString& text, auto slot) {
        QAction* action = m_pathMenu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("Undo1"), QStringLiteral("Undo"), [this] { m_path->undo(); });
    m_pathMenu->addSeparator();
    add(QStringLiteral("Cut1"), QStringLiteral("Cut"), [this] { m_path->cut(); });
    add(QStringLiteral("Copy1"), QStringLiteral("Copy"), [this] { m_path->copy(); });
    add(QStringLiteral("Paste1"), QStringLiteral("Paste"), [this] { m_path->paste(); });
    m_pathMenu->addSeparator();
    add(QStringLiteral("SelectALL1"), QStringLiteral("Select ALL"), [this] { m_path->selectAll(); });
    m_pathMenu->addSeparator();
    add(QStringLiteral("OpenfolderinExplorer1"), QStringLiteral("Open folder in Explorer"),
        [this] { openPathFolder(); });
    m_path->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_path, &QLineEdit::customContextMenuRequested, this, [this](const QPoint& pos) {
        m_path->setFocus(Qt::PopupFocusReason);
        updatePathMenu();
        m_pathMenu->popup(m_path->mapToGlobal(pos));
    });
}

void TFrmTarnwickServerConf::updatePathMenu() {
    const bool filled = !m_path->text().isEmpty();
    for (QAction* action : m_pathMenu->actions()) {
        const QString name = action->objectName();
        if (name == QStringLiteral("Undo1")) {
            action->setEnabled(m_path->isUndoAvailable());
        } else if (name != QStringLiteral("Paste1") && !action->isSeparator()) {
            action->setEnabled(filled);
        }
    }
}

void TFrmTarnwickServerConf::openPathFolder() {
    const QString text = m_path->text().trimmed();
    if (text.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(text).absolutePath();
    if (!m_openFolder(QUrl::fromLocalFile(folder))) {
        Dialogs::error(this, QStringLiteral("Cannot open the folder ") + folder);
    }
}

void TFrmTarnwickServerConf::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce) {
        return;
    }
    m_shownOnce = true;
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_iniPath = ServerConfPaths::iniPath(m_homeFolder);
    m_serverProgram = ServerConfPaths::serverProgramPath(m_programFolder);
    m_iniLabel->setText(QStringLiteral("INI файл: ") + m_iniPath);
    ReadIni(m_iniPath);
}

void TFrmTarnwickServerConf::ReadIni(const QString& fileName) {
    ServerIniFields fields;
    const Result read = ServerIniFields::read(fileName, fields);
    m_path->setText(fields.databasePath);
    m_port->setText(QString::number(fields.port));
    m_tls->setChecked(fields.tls);
    m_tlsCertificate->setEnabled(fields.tls);
    m_tlsKey->setEnabled(fields.tls);
    m_tlsCertificate->setText(fields.tlsCertificate);
    m_tlsKey->setText(fields.tlsKey);
    showCertificate();
    if (!read) {
        Dialogs::error(this, read.error());
    }
}

bool TFrmTarnwickServerConf::WriteIni(const QString& fileName) {
    ServerIniFields fields;
    fields.databasePath = m_path->text();
    fields.port = m_port->text().trimmed().toInt();
    fields.tls = m_tls->isChecked();
    fields.tlsCertificate = m_tlsCertificate->text().trimmed();
    fields.tlsKey = m_tlsKey->text().trimmed();
    const Result written = fields.write(fileName);
    if (!written) {
        Dialogs::error(this, written.error());
    }
    return written.ok();
}

void TFrmTarnwickServerConf::BDirClick() {
    const QString folder = QFileInfo(m_path->text().trimmed()).absolutePath();
    const QString file =
        Dialogs::instance().openFileName(this, QString(), folder, QStringLiteral("Tarnwick Database (*.abs)"));
    if (!file.isEmpty()) {
        m_path->setText(file);
    }
}

void TFrmTarnwickServerConf::BOpenClick() {
    const QString start = QFileInfo(m_iniPath).absolutePath() + QStringLiteral("/TarnwickServer");
    const QString file = Dialogs::instance().openFileName(this, QString(), start, QStringLiteral("INI file (*.ini)"));
    if (file.isEmpty()) {
        return;
    }
    m_iniPath = file;
    m_iniLabel->setText(QStringLiteral("INI file: ") + m_iniPath);
    ReadIni(m_iniPath);
}

void TFrmTarnwickServerConf::BDefaultClick() {
    m_path->setText(ServerConfPaths::defaultDatabasePath());
    m_port->setText(QString::number(ServerConfPaths::defaultPort()));
    // New installations serve HTTPS with the certificate the server makes for itself.
    m_tls->setChecked(true);
    m_tlsCertificate->clear();
    m_tlsKey->clear();
}

void TFrmTarnwickServerConf::showCertificate() {
    if (m_iniPath.isEmpty()) {
        return;
    }
    m_certificate->setText(ServerCertificateInfo::describe(
        ServerCertificateInfo::certificatePath(m_iniPath, m_tlsCertificate->text())));
}

void TFrmTarnwickServerConf::BApplyClick() {
    const Dialogs::Button answer =
        Dialogs::instance().message(this, Dialogs::Kind::Warning, windowTitle(), QStringLiteral("Are you sure?"),
                                    Dialogs::Buttons(Dialogs::Yes) | Dialogs::No, Dialogs::Yes);
    if (answer != Dialogs::Yes) {
        return;
    }
    // An empty port is refused too: the file would otherwise get a port the server cannot listen on.
    const QString port = m_port->text().trimmed();
    if (port.isEmpty() || IsInvalidPort(port)) {
        Dialogs::error(this, QStringLiteral("Invalid port."));
        m_port->setFocus();
        return;
    }
    if (WriteIni(m_iniPath)) {
        Dialogs::information(this, QStringLiteral("Changes saved successfully."));
    }
}

void TFrmTarnwickServerConf::BStartSrvClick() {
    beginServiceCall();
    m_services.start(ServerConfPaths::serviceName(), [self = QPointer(this)](const Result& started) {
        if (!self) {
            return;
        }
        self->endServiceCall();
        if (!started) {
            Dialogs::error(self,
                           QStringLiteral("Failed to start TarnwickServerMng service!\nCheck if it is installed!"));
        }
        self->refreshStatus();
    });
}

void TFrmTarnwickServerConf::BStopSrvClick() {
    beginServiceCall();
    m_services.stop(ServerConfPaths::serviceName(), [self = QPointer(this)](const Result& stopped) {
        if (!self) {
            return;
        }
        self->endServiceCall();
        if (!stopped) {
            Dialogs::error(self,
                           QStringLiteral("Failed to stop TarnwickServerMng service!\nCheck if it is installed!"));
        }
        self->refreshStatus();
    });
}

void TFrmTarnwickServerConf::BInstallClick() {
    runServer(QStringLiteral("/install"));
}

void TFrmTarnwickServerConf::BUninstallClick() {
    runServer(QStringLiteral("/uninstall"));
}

void TFrmTarnwickServerConf::runServer(const QString& argument) {
    const int code = ServerLauncher::launch(m_serverProgram, {argument});
    if (code < 32) {
        Dialogs::error(this, CodeWinExecParse(code) + QLatin1Char('\n') +
                                 ServerLauncher::commandLine(m_serverProgram, {argument}));
    }
    refreshStatus();
}

void TFrmTarnwickServerConf::refreshStatus() {
    // The group only shows the state: a click on an item does not change it.
    showStatusIndex(m_statusIndex);
    if (m_serviceCalls > 0) {
        return;  // the call under way refreshes when it is done
    }
    beginServiceCall();
    m_services.status(ServerConfPaths::serviceName(), [self = QPointer(this)](const ServiceControl::Status& status) {
        if (!self) {
            return;
        }
        self->endServiceCall();
        // Unreadable (not installed, access denied): what was shown stays.
        if (status.readable) {
            self->showStatusIndex(static_cast<int>(status.state) - 1);
            // A server stopped by an error (a bad INI is not restarted) says why in its log.
            const QString error = status.state == ServiceControl::State::Stopped
                                      ? ServerLastError::read(ServerConfPaths::logPath(self->m_homeFolder))
                                      : QString();
            self->m_lastError->setText(error.isEmpty() ? QString() : QStringLiteral("Last error: ") + error);
        }
    });
}

void TFrmTarnwickServerConf::beginServiceCall() {
    if (m_serviceCalls++ == 0) {
        setServiceButtonsEnabled(false);
    }
}

void TFrmTarnwickServerConf::endServiceCall() {
    if (--m_serviceCalls == 0) {
        setServiceButtonsEnabled(true);
    }
}

void TFrmTarnwickServerConf::setServiceButtonsEnabled(bool enabled) {
    for (const char* name : {"BStartSrv", "BStopSrv", "BRefresh", "BInstall", "BUninstall"}) {
        if (auto* b = m_serviceTab->findChild<QPushButton*>(QString::fromLatin1(name))) {
            b->setEnabled(enabled);
        }
    }
}

void TFrmTarnwickServerConf::showStatusIndex(int index) {
    m_statusIndex = index;
    // The checked mark is small in a dark palette: the current state is also shown in bold.
    for (QAbstractButton* item : m_statusButtons->buttons()) {
        QFont font = item->font();
        font.setBold(m_statusButtons->id(item) == index);
        item->setFont(font);
    }
    if (QAbstractButton* item = m_statusButtons->button(index)) {
        item->setChecked(true);
        return;
    }
    m_statusButtons->setExclusive(false);
    for (QAbstractButton* item : m_statusButtons->buttons()) {
        item->setChecked(false);
    }
    m_statusButtons->setExclusive(true);
}
