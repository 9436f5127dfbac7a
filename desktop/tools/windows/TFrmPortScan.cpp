#include "TFrmPortScan.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "AtomicFile.h"
#include "Dialogs.h"
#include "FileDateStamp.h"
#include "Launchers.h"
#include "OpenPortsModel.h"
#include "PortScanCriteriaPanel.h"
#include "PortScanHistoryModel.h"
#include "PortScanner.h"
#include "ScanGridPanel.h"
#include "ScanResultPane.h"
#include "TFrmAbout.h"
#include "TFrmHelp.h"
#include "TFrmSettings.h"

TFrmPortScan::TFrmPortScan(const QString& dataFolder, QWidget* parent)
    : QDialog(parent),
      m_MYAPPPATH(dataFolder),
      m_CurrAppINI(PortScanSettings::iniFileName(dataFolder)),
      m_history(dataFolder),
      m_scanner(new PortScanner(this)),
      m_TableIPPORT(new OpenPortsModel(this)),
      m_historyModel(new PortScanHistoryModel(this)) {
    setObjectName(QStringLiteral("TFrmPortScan"));
    setWindowTitle(QStringLiteral("Port Scan"));
    resize(613, 543);
    m_TableIPPORT->setObjectName(QStringLiteral("TableIPPORT"));

    m_crit = new PortScanCriteriaPanel(this);
    m_result = new ScanResultPane(this);
    m_PanelHistory = new ScanGridPanel(this);
    m_PanelHistory->hide();
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    buildStatusBar(status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    layout->addWidget(m_crit);
    layout->addWidget(buildProgressPanel());
    layout->addWidget(m_result, 1);
    layout->addWidget(status);

    connect(m_crit, &PortScanCriteriaPanel::scanClicked, this, &TFrmPortScan::BtnScanClick);
    connect(m_crit, &PortScanCriteriaPanel::historyClicked, this, &TFrmPortScan::SBHistoryClick);
    connect(m_result, &ScanResultPane::saveRequested, this, &TFrmPortScan::SBSaveResultClick);
    connect(m_result, &ScanResultPane::tableViewRequested, this, &TFrmPortScan::showTableView);
    connect(m_PanelHistory, &ScanGridPanel::selectRequested, this, &TFrmPortScan::selectHistoryRow);
    connect(m_PanelHistory, &ScanGridPanel::deleteRequested, this, &TFrmPortScan::deleteHistoryRow);
    connect(m_PanelHistory, &ScanGridPanel::hideRequested, this, &TFrmPortScan::SBHideClick);
    connect(m_PanelHistory, &ScanGridPanel::browseRequested, this,
            [this] { openResultRow(QStringLiteral("http")); });
    connect(m_PanelHistory, &ScanGridPanel::ftpRequested, this, [this] { openResultRow(QStringLiteral("ftp")); });
    connect(m_PanelHistory, &ScanGridPanel::remoteDesktopRequested, this, &TFrmPortScan::startRemoteDesktop);

    connect(m_scanner, &PortScanner::linesAdded, m_result, &ScanResultPane::addLines);
    connect(m_scanner, &PortScanner::portFound, this, [this](const OpenPort& port) {
        m_TableIPPORT->append(port);
        m_result->setTableViewAvailable(true);
    });
    connect(m_scanner, &PortScanner::progress, this, &TFrmPortScan::scanProgress);
    connect(m_scanner, &PortScanner::finished, this, &TFrmPortScan::scanFinished);
}

TFrmPortScan::~TFrmPortScan() = default;

QWidget* TFrmPortScan::buildToolBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    const struct {
        const char* name;
        const char* hint;
        QStyle::StandardPixmap icon;
        void (TFrmPortScan::*handler)();
    } buttons[] = {
        {"SBSettings", "Settings", QStyle::SP_FileDialogDetailedView, &TFrmPortScan::SBSettingsClick},
        {"SBSaveResult", "Save result", QStyle::SP_DialogSaveButton, &TFrmPortScan::SBSaveResultClick},
        {"SBHelp", "Help", QStyle::SP_DialogHelpButton, &TFrmPortScan::SBHelpClick},
        {"SBAbout", "About", QStyle::SP_MessageBoxInformation, &TFrmPortScan::SBAboutClick},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(QLatin1String(b.hint));
        button->setIcon(style()->standardIcon(b.icon));
        button->setAutoRaise(true);
        button->setMinimumSize(29, 29);
        connect(button, &QToolButton::clicked, this, b.handler);
        row->addWidget(button);
        m_toolButtons << button;
    }
    row->addStretch(1);
    return bar;
}

QWidget* TFrmPortScan::buildProgressPanel() {
    m_PanelDialog = new QWidget(this);
    m_PanelDialog->setObjectName(QStringLiteral("PanelDialog"));
    m_ProgressIP = new QProgressBar(m_PanelDialog);
    m_ProgressIP->setObjectName(QStringLiteral("ProgressIP"));
    m_ProgressScan = new QProgressBar(m_PanelDialog);
    m_ProgressScan->setObjectName(QStringLiteral("ProgressScan"));
    for (QProgressBar* p : {m_ProgressIP, m_ProgressScan}) {
        p->setTextVisible(false);
        p->setMaximumHeight(14);
    }
    m_BtnStop = new QPushButton(QStringLiteral("Stop"), m_PanelDialog);
    m_BtnStop->setObjectName(QStringLiteral("BtnStop"));
    connect(m_BtnStop, &QPushButton::clicked, this, &TFrmPortScan::BtnStopClick);
    auto* bars = new QVBoxLayout;
    bars->addWidget(m_ProgressIP);
    bars->addWidget(m_ProgressScan);
    auto* row = new QHBoxLayout(m_PanelDialog);
    row->setContentsMargins(6, 2, 6, 4);
    row->addLayout(bars, 1);
    row->addWidget(m_BtnStop);
    m_PanelDialog->hide();
    return m_PanelDialog;
}

void TFrmPortScan::buildStatusBar(QWidget* bar) {
    auto* status = static_cast<QStatusBar*>(bar);
    const struct {
        const char* text;
        int width;
    } panels[] = {{"Scanning host:", 85}, {"", 300}, {"port:", 50}, {"", 100}};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(panels[i].text), status);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setMinimumWidth(qMax(panels[i].width, l->sizeHint().width()));
        status->addWidget(l, i == 1 ? 1 : 0);
        if (i == 1) {
            m_statusHost = l;
        } else if (i == 3) {
            m_statusPort = l;
        }
    }
}

bool TFrmPortScan::scanning() const {
    return m_scanner->running();
}

void TFrmPortScan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmPortScan::FormShow() {
    // The history file is made here, in the data folder, where every later use looks for it.
    const Result r = CreateDatabase();
    m_PanelHistory->hide();
    ReadIni(m_CurrAppINI);
    if (!r) {
        Dialogs::error(this, r.error());
    }
}

void TFrmPortScan::reject() {
    // Closing ends a running scan.
    m_scanner->stop();
    QDialog::reject();
}

void TFrmPortScan::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_PanelHistory->isVisible()) {
        placeGridPanel();
    }
}

Result TFrmPortScan::CreateDatabase() {
    const Result r = m_history.CreateDatabase();
    m_historyUsable = r.ok();
    m_crit->findChild<QToolButton*>(QStringLiteral("SBHistory"))->setEnabled(m_historyUsable);
    return r;
}

void TFrmPortScan::ReadIni(const QString& INIFile) {
    m_settings = PortScanSettings::ReadIni(INIFile);
}

Result TFrmPortScan::WriteIni(const QString& INIFile, const PortScanSettings& settings) {
    return settings.WriteIni(INIFile);
}

Result TFrmPortScan::applySettings(const PortScanSettings& settings) {
    m_settings = settings;
    return WriteIni(m_CurrAppINI, m_settings);
}

void TFrmPortScan::InsertHistory() {
    if (!m_settings.SaveHostHistory || !m_historyUsable) {
        return;
    }
    const Result r = m_history.InsertHistory(m_crit->historyRow());
    if (!r) {
        // Said once; the scan goes on without history.
        m_historyUsable = false;
        Dialogs::error(this, r.error());
    }
}

void TFrmPortScan::DisableEnableControls(bool IsToolBar, bool IsEdHost, bool IsRichResult, bool IsPanelCritEnable) {
    for (QToolButton* b : m_toolButtons) {
        b->setEnabled(IsToolBar);
    }
    m_crit->setHostEnabled(IsEdHost);
    // The pane's panel keeps its place in the layout; only the text goes.
    m_result->edit()->setVisible(IsRichResult);
    m_crit->setEnabled(IsPanelCritEnable);
}

void TFrmPortScan::ProgressDialog(int ProgressMax, bool ISIPProgressBar, int ProgressIPMax) {
    m_PanelDialog->show();
    DisableEnableControls(false, false, true, false);
    m_ProgressScan->setRange(0, qMax(0, ProgressMax));
    m_ProgressScan->setValue(0);
    m_ProgressIP->setVisible(ISIPProgressBar);
    m_ProgressIP->setRange(0, qMax(0, ProgressIPMax));
    m_ProgressIP->setValue(0);
}

void TFrmPortScan::BtnScanClick() {
    if (m_scanner->running()) {
        return;
    }
    const PortScanPlan plan = PortScanPlan::make(m_crit->criteria());
    if (!plan.ok()) {
        Dialogs::error(this, plan.error);
        m_crit->focusField(plan.invalid);
        return;
    }
    InsertHistory();
    ProgressDialog(int(plan.ports.size()) - 1, plan.range, plan.last - plan.first);
    m_result->clear();
    m_TableIPPORT->clear();
    m_result->setTableViewAvailable(false);
    m_statusHost->clear();
    m_statusPort->clear();
    PortScanner::Options options;
    options.timeoutMs = m_settings.ConnectTimeout;
    options.parallelProbes = m_settings.ParallelProbes;
    options.showOnlyOpenPorts = m_settings.ShowOnlyOpenPorts;
    m_scanner->start(plan, options);
}

void TFrmPortScan::BtnStopClick() {
    m_scanner->stop();
}

void TFrmPortScan::scanProgress(const ScanProgress& p) {
    m_ProgressIP->setValue(p.hostsDone);
    m_ProgressScan->setValue(int(p.portIndex));
    m_statusHost->setText(p.host);
    m_statusPort->setText(p.port > 0 ? QString::number(p.port) : QString());
}

void TFrmPortScan::scanFinished() {
    m_PanelDialog->hide();
    DisableEnableControls(true, true, true, true);
}

void TFrmPortScan::SBSaveResultClick() {
    const QString host = m_crit->criteria().host.trimmed();
    if (host.isEmpty()) {
        Dialogs::warning(this, QStringLiteral("Host is empty!"));
        return;
    }
    const QString text = m_result->text();
    if (text.trimmed().isEmpty()) {
        Dialogs::warning(this, QStringLiteral("No scan result to save!"));
        return;
    }
    // The host goes into the proposed name only as a plain file name.
    QString safeHost = host;
    safeHost.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    safeHost.replace(QLatin1String(".."), QLatin1String("_"));
    const QString proposed =
        m_MYAPPPATH + safeHost + QLatin1Char('_') + FileDateStamp::now() + QStringLiteral("_.scanlog");
    const QString file =
        Dialogs::instance().saveFileName(this, QStringLiteral("Save scan result"), proposed,
                                         QStringLiteral("scanlog (*.scanlog)"));
    if (file.isEmpty()) {
        return;
    }
    Result r = AtomicFile::write(file, text.toUtf8() + '\n');
    if (r && !QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        r = Result::failure(QStringLiteral("Cannot make %1 private").arg(file));
    }
    if (!r) {
        Dialogs::error(this, r.error());
        return;
    }
    Dialogs::information(this, QStringLiteral("Result saved to file: \n\r") + file);
}

void TFrmPortScan::placeGridPanel() {
    const double scale = logicalDpiY() / 96.0;
    const int top = int(77 * scale);
    m_PanelHistory->setGeometry(0, top, width(), qMin(int(450 * scale), height() - top));
    m_PanelHistory->raise();
}

void TFrmPortScan::toggleGridPanel() {
    placeGridPanel();
    m_PanelHistory->setVisible(!m_PanelHistory->isVisible());
}

void TFrmPortScan::SBHistoryClick() {
    m_PanelHistory->setModel(ScanGridPanel::Mode::History, m_historyModel, &PortScanHistoryModel::displayWidth);
    DisableEnableControls(false, false, false, true);
    if (m_PanelHistory->isVisible()) {
        DisableEnableControls(true, true, true, true);
    }
    toggleGridPanel();
    if (!m_PanelHistory->isVisible()) {
        return;
    }
    QList<PortScanHistoryRow> rows;
    const Result r = m_history.rows(rows);
    m_historyModel->setRows(rows);
    if (!r) {
        SBHideClick();
        Dialogs::error(this, r.error());
    }
}

void TFrmPortScan::SBHideClick() {
    DisableEnableControls(true, true, true, true);
    m_PanelHistory->hide();
}

void TFrmPortScan::showTableView() {
    m_PanelHistory->setModel(ScanGridPanel::Mode::OpenPorts, m_TableIPPORT, &OpenPortsModel::displayWidth);
    DisableEnableControls(false, false, false, true);
    toggleGridPanel();
}

void TFrmPortScan::selectHistoryRow() {
    const int row = m_PanelHistory->currentRow();
    if (m_PanelHistory->mode() != ScanGridPanel::Mode::History || row < 0) {
        return;
    }
    DisableEnableControls(true, true, true, true);
    m_PanelHistory->hide();
    m_crit->setCriteria(m_historyModel->row(row));
}

void TFrmPortScan::deleteHistoryRow() {
    const int row = m_PanelHistory->currentRow();
    if (m_PanelHistory->mode() != ScanGridPanel::Mode::History || row < 0) {
        return;
    }
    if (Dialogs::instance().message(this, Dialogs::Kind::Information, windowTitle(), QStringLiteral("Are you sure?"),
                                    Dialogs::Buttons(Dialogs::Yes) | Dialogs::No, Dialogs::No) != Dialogs::Yes) {
        return;
    }
    const Result r = m_history.deleteRow(m_historyModel->row(row));
    if (!r) {
        Dialogs::error(this, r.error());
        return;
    }
    m_historyModel->removeRowAt(row);
    if (m_historyModel->rowCount() == 0) {
        SBHideClick();
    }
}

const OpenPort* TFrmPortScan::currentResultRow() const {
    const int row = m_PanelHistory->currentRow();
    if (m_PanelHistory->mode() != ScanGridPanel::Mode::OpenPorts || row < 0 || row >= m_TableIPPORT->rowCount()) {
        return nullptr;
    }
    return &m_TableIPPORT->row(row);
}

void TFrmPortScan::openResultRow(const QString& scheme) {
    if (const OpenPort* p = currentResultRow()) {
        QDesktopServices::openUrl(QUrl(scheme + QStringLiteral("://") + p->host + QLatin1Char(':') +
                                       QString::number(p->port)));
    }
}

void TFrmPortScan::startRemoteDesktop() {
    const OpenPort* p = currentResultRow();
    if (!p) {
        return;
    }
    // The same start and the same reasons, in the interface language, as the main window's Remote Desktop.
    if (const Result r = Launchers::start(Launchers::remoteDesktop(p->host, p->port)); !r) {
        Dialogs::error(this, r.error());
    }
}

void TFrmPortScan::SBSettingsClick() {
    TFrmSettings settings(*this);
    Dialogs::instance().exec(settings);
}

void TFrmPortScan::SBHelpClick() {
    TFrmHelp help(this);
    Dialogs::instance().exec(help);
}

void TFrmPortScan::SBAboutClick() {
    TFrmAbout::About(this, m_MYAPPPATH);
}
