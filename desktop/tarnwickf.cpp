#include "tarnwickf.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "AppIcon.h"
#include "HostKeyStore.h"
#include "InfoLine.h"
#include "ShellSettings.h"
#include "StoreSql.h"
#include "TDMData.h"
#include "Translations.h"
#include "TunnelCommands.h"
#include "TunnelListModel.h"

namespace {

void setWhiteOnBlack(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    w->setPalette(pal);
}

}  // namespace

TFormTarnwick::TFormTarnwick(TDMData& data, QWidget* parent)
    : QMainWindow(parent),
      m_data(data),
      m_orderLine(StoreSql::selall_tarnwick_order),
      m_model(new TunnelListModel(this)),
      m_info(new InfoLine(this)) {
    setObjectName(QStringLiteral("TFormTarnwick"));
    setWindowTitle(QStringLiteral("Tarnwick"));
    setWindowIcon(AppIcon::icon());
    buildMenus();
    buildToolbar();
    buildUi();
    buildTunnels();
    applyReadiness();
    connect(m_info, &InfoLine::changed, this, &TFormTarnwick::updateInfoText);
    retranslateUi();
}

TFormTarnwick::~TFormTarnwick() {
    // Every tunnel stops before the key store goes.
    delete m_tunnels;
    m_tunnels = nullptr;
    // The tray icon goes with the window.
    if (m_tray) {
        m_tray->hide();
        delete m_tray;
        m_tray = nullptr;
    }
}

void TFormTarnwick::buildUi() {
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* tabArea = new QWidget(central);
    tabArea->setObjectName(QStringLiteral("TabControl1Area"));
    auto* tabLayout = new QVBoxLayout(tabArea);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    auto* tabRow = new QHBoxLayout;
    m_tabs = new QTabBar(tabArea);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_tabs->setDrawBase(false);
    m_STInfo = new QLabel(tabArea);
    m_STInfo->setObjectName(QStringLiteral("STInfo"));
    m_STInfo->setFrameShape(QFrame::Panel);
    m_STInfo->setFrameShadow(QFrame::Sunken);
    QFont bold = font();
    bold.setBold(true);
    m_STInfo->setFont(bold);
    m_STInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tabRow->addWidget(m_tabs);
    tabRow->addSpacing(8);
    tabRow->addWidget(m_STInfo, 1);
    tabLayout->addLayout(tabRow);

    auto* page = new QWidget(tabArea);
    page->setObjectName(QStringLiteral("Panel2"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    m_grid = new QTableView(page);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(true);
    m_grid->horizontalHeader()->setFont(bold);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setFixedWidth(12);
    for (int c : {TunnelListModel::ID, TunnelListModel::SSHUser, TunnelListModel::SSHPassword}) {
        m_grid->setColumnHidden(c, true);
    }
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormTarnwick::sortByColumn);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateStatusBar(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateStatusBar(); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, &TFormTarnwick::gridContextMenu);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { menu(QStringLiteral("FavoritesMenu"))->popup(QCursor::pos()); });

    m_log = new QPlainTextEdit(page);
    m_log->setObjectName(QStringLiteral("Log1"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setFont(QFont(QStringLiteral("Tahoma")));
    setWhiteOnBlack(m_log);
    m_log->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_log, &QWidget::customContextMenuRequested, this, &TFormTarnwick::gridContextMenu);
    m_log->hide();

    m_records = new QTreeWidget(page);
    m_records->setObjectName(QStringLiteral("lvwRecords"));
    m_records->setRootIsDecorated(false);
    m_records->setHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Type"), QStringLiteral("Field"), QStringLiteral("Value")});
    setWhiteOnBlack(m_records);
    m_records->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_records, &QWidget::customContextMenuRequested, this, &TFormTarnwick::gridContextMenu);
    m_records->hide();

    pageLayout->addWidget(m_grid);
    pageLayout->addWidget(m_log);
    pageLayout->addWidget(m_records);
    tabLayout->addWidget(page, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, &TFormTarnwick::showTab);

    layout->addWidget(tabArea, 1);
    layout->addWidget(buildSidePanel());
    setCentralWidget(central);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    m_statusLabel = new QLabel(status);
    m_statusLabel->setObjectName(QStringLiteral("StatusPanel0"));
    m_statusLabel->setFont(bold);
    m_statusLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_statusRemark = new QLabel(status);
    m_statusRemark->setObjectName(QStringLiteral("StatusPanel1"));
    m_statusRemark->setFont(bold);
    m_statusRemark->setMinimumWidth(100);
    status->addWidget(m_statusLabel);
    status->addWidget(m_statusRemark, 1);
    setStatusBar(status);
}

QWidget* TFormTarnwick::buildSidePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setMinimumWidth(153);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(2, 0, 2, 0);
    const char* const buttons[][2] = {
        {"btnAddEdit", "AddEditMenu"},   {"BtnFunction", "FunctionsMenu"}, {"btnPassControl", "PassControlMenu"},
        {"btnDatabase", "DatabaseMenu"}, {"btnTools", "ToolsMenu"},        {"BtnServer", "ServerMenu"}};
    for (const auto& b : buttons) {
        v->addWidget(splitButton(b[0], menu(QLatin1String(b[1]))));
    }
    v->addSpacing(6);
    auto makeBox = [&](const char* name) {
        auto* box = new QCheckBox(panel);
        box->setObjectName(QLatin1String(name));
        v->addWidget(box);
        return box;
    };
    m_ChAddWinStartup = makeBox("ChAddWinStartup");
    m_ChActive = makeBox("ChActive");
    m_ChHide = makeBox("ChHide");
    connect(m_ChAddWinStartup, &QCheckBox::clicked, this, &TFormTarnwick::startWithWinClicked);
    connect(m_ChActive, &QCheckBox::clicked, this, &TFormTarnwick::checkBoxClicked);
    connect(m_ChHide, &QCheckBox::clicked, this, &TFormTarnwick::checkBoxClicked);
    v->addStretch(1);

    m_SpeedButton1 = new QToolButton(panel);
    m_SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    m_SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Red bold text through the font and the palette, not a style sheet: a widget with its own style
    // sheet keeps drawing with the style it was created under when the user switches styles.
    QFont donateFont = m_SpeedButton1->font();
    donateFont.setBold(true);
    m_SpeedButton1->setFont(donateFont);
    applyDonatePalette();
    m_SpeedButton1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_SpeedButton1, &QToolButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(ShellSettings::donationUrl())); });
    v->addWidget(m_SpeedButton1);
    m_BtnHide = new QPushButton(panel);
    m_BtnHide->setObjectName(QStringLiteral("BtnHide"));
    connect(m_BtnHide, &QPushButton::clicked, this, &TFormTarnwick::hideToTray);
    v->addWidget(m_BtnHide);
    return panel;
}

void TFormTarnwick::applyDonatePalette() {
    if (m_SpeedButton1) {
        // The style's colours with red text, taken again whenever the style changes.
        QPalette p = QApplication::palette(m_SpeedButton1);
        p.setColor(QPalette::ButtonText, Qt::red);
        m_SpeedButton1->setPalette(p);
    }
}

Result TFormTarnwick::create() {
    ReadRegWindowState();
    strtools.clear();
    strtools1.clear();
    // Files left open to other users (by an older version, or copied in) are made private before the
    // store is opened; the log says which once the language is known.
    const QList<PrivateFiles::Repaired> repaired = m_data.repairFileModes();
    // Prepared and opened on one connection: the key is derived from the password once.
    Result r = m_data.createAndOpenDatabase(true);
    if (!r) {
        return r;
    }
    r = reloadTunnels();
    if (!r) {
        return r;
    }
    LoadSettings();
    wireFavorites();
    ChangeLanguage();
    for (const PrivateFiles::Repaired& path : repaired) {
        appendLog(path.changed ? tr("%1 was open to other users (mode %2); it is now private.").arg(path.path, path.oldMode)
                               : tr("%1 is open to other users (mode %2) and could not be made private.")
                                     .arg(path.path, path.oldMode));
    }
    wireSettings();
    wireServerLink();
    wireTools();
    wireFiles();
    wireDatabase();
    m_grid->setColumnHidden(TunnelListModel::Remark, true);
    return r;
}

void TFormTarnwick::ReadRegWindowState() {
    const ShellSettings::WindowState w = ShellSettings::readWindowState();
    resize(w.width, w.height);
    if (const QScreen* s = screen()) {
        move(s->availableGeometry().center() - rect().center());
    }
    switch (w.state) {
        case ShellSettings::Minimised:
            setWindowState(Qt::WindowMinimized);
            break;
        case ShellSettings::Maximised:
            setWindowState(Qt::WindowMaximized);
            break;
        default:
            setWindowState(Qt::WindowNoState);
            break;
    }
}

void TFormTarnwick::WriteRegWindowState() {
    ShellSettings::WindowState w;
    const Qt::WindowStates s = windowState();
    w.state = s.testFlag(Qt::WindowMaximized)   ? ShellSettings::Maximised
              : s.testFlag(Qt::WindowMinimized) ? ShellSettings::Minimised
                                                : ShellSettings::Normal;
    // A maximised or minimised window keeps the size it comes back to.
    const QSize size =
        w.state == ShellSettings::Normal || !normalGeometry().isValid() ? this->size() : normalGeometry().size();
    w.height = size.height();
    w.width = size.width();
    ShellSettings::writeWindowState(w);
}

void TFormTarnwick::LoadSettings() {
    const ShellSettings::Startup st = ShellSettings::readStartup();
    // clicked() fires only on the user's clicks, so setting the boxes here saves nothing.
    m_ChActive->setChecked(st.active);
    m_ChHide->setChecked(st.hide);
    m_ChAddWinStartup->setChecked(st.startWithWin);
    m_lang = st.language;
    applyStoredStyle(st.style);
}

void TFormTarnwick::WriteSettings(int FromWhere) {
    if (FromWhere == 1) {
        ShellSettings::writeStartupBoxes(m_ChActive->isChecked(), m_ChHide->isChecked(), m_lang);
    } else if (FromWhere == 2) {
        ShellSettings::writeStartWithWin(m_ChAddWinStartup->isChecked());
    }
}

void TFormTarnwick::setLanguage(int lang) {
    m_lang = lang;
    ChangeLanguage();
}

void TFormTarnwick::ChangeLanguage() {
    Translations::apply(m_lang);
    m_info->refresh(ShellSettings::ipInfoUrl());
    retranslateUi();
    refreshFavorites();
}

void TFormTarnwick::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        if (m_passwordNote) {
            updatePasswordNote();
        }
    }
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange) {
        // A style switch changes the style first and the colours after: take them once both are in place.
        QMetaObject::invokeMethod(this, &TFormTarnwick::applyDonatePalette, Qt::QueuedConnection);
    }
    QMainWindow::changeEvent(event);
}

void TFormTarnwick::showEvent(QShowEvent* event) {
    FromLogin = false;
    allowPublicAddress();
    QMainWindow::showEvent(event);
}
