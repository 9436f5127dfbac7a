// TFormTarnwick: actions, menus, toolbar and the texts of every control in the current language.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "Translations.h"
#include "ShellSettings.h"
#include "TunnelListModel.h"
#include "tarnwickf.h"

namespace {

// Texts of the controls: objectName, caption, hint. Captions with translate == false stay English.
struct Caption {
    const char* name;
    const char* text;
    const char* hint;
    bool translate;
};

const Caption kCaptions[] = {
    {"tbtnStart", QT_TRANSLATE_NOOP("TFormTarnwick", "Start All"),
     QT_TRANSLATE_NOOP("TFormTarnwick", "Start all enabled tunnels"), true},
    {"tbtnRestart", QT_TRANSLATE_NOOP("TFormTarnwick", "Restart All"),
     QT_TRANSLATE_NOOP("TFormTarnwick", "Restart all enabled tunnels"), true},
    {"tbtnStop", QT_TRANSLATE_NOOP("TFormTarnwick", "Stop All"), QT_TRANSLATE_NOOP("TFormTarnwick", "Stop all tunnels"),
     true},
    {"tbtnSearch", QT_TRANSLATE_NOOP("TFormTarnwick", "Search"), nullptr, true},
    {"Filter1", QT_TRANSLATE_NOOP("TFormTarnwick", "Filter"), nullptr, true},
    {"Locate1", QT_TRANSLATE_NOOP("TFormTarnwick", "Locate"), nullptr, true},
    {"ClearSearch1", QT_TRANSLATE_NOOP("TFormTarnwick", "Original"), nullptr, true},
    {"tbtnFavorites", QT_TRANSLATE_NOOP("TFormTarnwick", "Add Favorite"), nullptr, true},
    {"tbtnDownload", QT_TRANSLATE_NOOP("TFormTarnwick", "Download"), nullptr, true},
    {"tbtnAbout", QT_TRANSLATE_NOOP("TFormTarnwick", "About"), nullptr, true},
    {"sbSettings", nullptr, QT_TRANSLATE_NOOP("TFormTarnwick", "Settings"), true},
    {"ipv4addressspacecsv1", "ipv4-address-space.csv", nullptr, false},
    {"tldservlist1", "tld_serv_list", nullptr, false},
    {"ouitxt1", "oui.txt", nullptr, false},
    {"btnAddEdit", QT_TRANSLATE_NOOP("TFormTarnwick", "Add / Edit"), nullptr, true},
    {"New1", QT_TRANSLATE_NOOP("TFormTarnwick", "New"), nullptr, true},
    {"Edit1", QT_TRANSLATE_NOOP("TFormTarnwick", "Edit"), nullptr, true},
    {"Copy1", QT_TRANSLATE_NOOP("TFormTarnwick", "Copy"), nullptr, true},
    {"Remove1", QT_TRANSLATE_NOOP("TFormTarnwick", "Remove"), nullptr, true},
    {"Removeall1", QT_TRANSLATE_NOOP("TFormTarnwick", "Remove all tunnels"), nullptr, true},
    {"Removeallfavourites1", QT_TRANSLATE_NOOP("TFormTarnwick", "Remove all favorites"), nullptr, true},
    {"BtnFunction", QT_TRANSLATE_NOOP("TFormTarnwick", "Functions"), nullptr, true},
    {"PStart", QT_TRANSLATE_NOOP("TFormTarnwick", "Start"), nullptr, true},
    {"PRestart", QT_TRANSLATE_NOOP("TFormTarnwick", "Restart"), nullptr, true},
    {"PStop", QT_TRANSLATE_NOOP("TFormTarnwick", "Stop"), nullptr, true},
    {"PReconnect", QT_TRANSLATE_NOOP("TFormTarnwick", "Reconnect when dropped"),
     QT_TRANSLATE_NOOP("TFormTarnwick", "Bring this tunnel back when its connection drops."), true},
    {"Deletehostkey1", QT_TRANSLATE_NOOP("TFormTarnwick", "Delete host key"), nullptr, true},
    {"PClearLog", QT_TRANSLATE_NOOP("TFormTarnwick", "Clear Log"), nullptr, true},
    {"SSHHostTools1", QT_TRANSLATE_NOOP("TFormTarnwick", "SSH Host Tools"), nullptr, true},
    {"PingSSHHost1", "Ping", nullptr, false},
    {"traceroute1", "Traceroute", nullptr, false},
    {"DNSRecordQuery1", QT_TRANSLATE_NOOP("TFormTarnwick", "DNS Record Query"), nullptr, true},
    {"Putty1", "Putty", nullptr, false},
    {"WhoIS1", "WhoIS", nullptr, false},
    {"SFTPSSHHost1", "SFTP", nullptr, false},
    {"SSH2", "SSH", nullptr, false},
    {"RemoteHostTools1", QT_TRANSLATE_NOOP("TFormTarnwick", "Remote Host Tools"), nullptr, true},
    {"PingRemoteHost1", "Ping", nullptr, false},
    {"ARPingRemoteHost", "Arping", nullptr, false},
    {"SSH1", "Putty (SSH)", nullptr, false},
    {"Telnet1", "Putty (Telnet)", nullptr, false},
    {"RDPRemoteHost1", QT_TRANSLATE_NOOP("TFormTarnwick", "Remote Desktop"), nullptr, true},
    {"WebRemoteHost1", QT_TRANSLATE_NOOP("TFormTarnwick", "Browse (http)"), nullptr, true},
    {"Browsehttps1", QT_TRANSLATE_NOOP("TFormTarnwick", "Browse (https)"), nullptr, true},
    {"WakeupRemoteHost1", QT_TRANSLATE_NOOP("TFormTarnwick", "Wake-up"), nullptr, true},
    {"MACAddressLookup1", QT_TRANSLATE_NOOP("TFormTarnwick", "MAC Address Lookup"), nullptr, true},
    {"SSH3", "SSH", nullptr, false},
    {"PortScan1", QT_TRANSLATE_NOOP("TFormTarnwick", "Port Scan"), nullptr, true},
    {"LocalPort1", QT_TRANSLATE_NOOP("TFormTarnwick", "Local Port"), nullptr, true},
    {"SSHPort1", QT_TRANSLATE_NOOP("TFormTarnwick", "SSH Port"), nullptr, true},
    {"RemotePort1", QT_TRANSLATE_NOOP("TFormTarnwick", "Remote Port"), nullptr, true},
    {"Passwords1", QT_TRANSLATE_NOOP("TFormTarnwick", "Passwords"), nullptr, true},
    {"btnPassControl", QT_TRANSLATE_NOOP("TFormTarnwick", "User / Password"), nullptr, true},
    {"ChUser", QT_TRANSLATE_NOOP("TFormTarnwick", "Change SSH User"), nullptr, true},
    {"ChPassword", QT_TRANSLATE_NOOP("TFormTarnwick", "Change SSH Password"), nullptr, true},
    {"ChAllUser", QT_TRANSLATE_NOOP("TFormTarnwick", "Change All SSH Users"), nullptr, true},
    {"ChAllPassword", QT_TRANSLATE_NOOP("TFormTarnwick", "Change All SSH Password"), nullptr, true},
    {"btnDatabase", QT_TRANSLATE_NOOP("TFormTarnwick", "Database"), nullptr, true},
    {"Backup1", QT_TRANSLATE_NOOP("TFormTarnwick", "Backup"), nullptr, true},
    {"Restore1", QT_TRANSLATE_NOOP("TFormTarnwick", "Restore"), nullptr, true},
    {"Export1", QT_TRANSLATE_NOOP("TFormTarnwick", "Export tunnels and passwords"), nullptr, true},
    {"ExportSFTPLogins1", QT_TRANSLATE_NOOP("TFormTarnwick", "Export SFTP passwords"), nullptr, true},
    {"Exportbookmarks1", QT_TRANSLATE_NOOP("TFormTarnwick", "Export bookmarks"), nullptr, true},
    {"Exportfavorites1", QT_TRANSLATE_NOOP("TFormTarnwick", "Export favorites"), nullptr, true},
    {"Import1", QT_TRANSLATE_NOOP("TFormTarnwick", "Import"), nullptr, true},
    {"btnTools", QT_TRANSLATE_NOOP("TFormTarnwick", "Tools"), nullptr, true},
    {"WhoIS2", "WhoIS", nullptr, false},
    {"MACAddressLookup2", QT_TRANSLATE_NOOP("TFormTarnwick", "MAC Address Lookup"), nullptr, true},
    {"Ping1", "Ping", nullptr, false},
    {"raceroute1", "Traceroute", nullptr, false},
    {"PortScan2", QT_TRANSLATE_NOOP("TFormTarnwick", "Port Scan"), nullptr, true},
    {"SFTP1", "SFTP", nullptr, false},
    {"FileExplorer1", QT_TRANSLATE_NOOP("TFormTarnwick", "File Manager"), nullptr, true},
    {"InetIPInfo1", QT_TRANSLATE_NOOP("TFormTarnwick", "Internet IP Information"), nullptr, true},
    {"BtnServer", QT_TRANSLATE_NOOP("TFormTarnwick", "Server"), nullptr, true},
    {"GetDatabase1", QT_TRANSLATE_NOOP("TFormTarnwick", "Get database from server"), nullptr, true},
    {"Putdatabase1", QT_TRANSLATE_NOOP("TFormTarnwick", "Put database to server"), nullptr, true},
    {"Gettunnelsandpasswords1", QT_TRANSLATE_NOOP("TFormTarnwick", "Get tunnels and passwords from server"), nullptr,
     true},
    {"Puttunnelsandpasswords1", QT_TRANSLATE_NOOP("TFormTarnwick", "Put tunnels and passwords to server"), nullptr,
     true},
    {"ChAddWinStartup", QT_TRANSLATE_NOOP("TFormTarnwick", "Add to windows startup"),
     QT_TRANSLATE_NOOP("TFormTarnwick", "Start Tarnwick with windows start."), true},
    {"ChActive", QT_TRANSLATE_NOOP("TFormTarnwick", "Activate on startup"),
     QT_TRANSLATE_NOOP("TFormTarnwick", "Activate enabled tunnels on startup."), true},
    {"ChHide", QT_TRANSLATE_NOOP("TFormTarnwick", "Hide on startup"),
     QT_TRANSLATE_NOOP("TFormTarnwick", "Hide on startup. To show, click on windows try."), true},
    {"BtnHide", QT_TRANSLATE_NOOP("TFormTarnwick", "Hide"),
     QT_TRANSLATE_NOOP("TFormTarnwick", "Hide. To show, click on windows try."), true},
    {"SpeedButton1", QT_TRANSLATE_NOOP("TFormTarnwick", "Donate"), nullptr, true},
    {"Options1", QT_TRANSLATE_NOOP("TFormTarnwick", "&Show"), nullptr, true},
    {"N1", QT_TRANSLATE_NOOP("TFormTarnwick", "&Hide"), nullptr, true},
    {"About1", QT_TRANSLATE_NOOP("TFormTarnwick", "&About"), nullptr, true},
    {"Exit1", QT_TRANSLATE_NOOP("TFormTarnwick", "&Exit"), nullptr, true},
};

// Start All, Restart All and Stop All follow the tunnels, not readiness alone.
bool isTunnelButton(const QString& name) {
    return name == QLatin1String("tbtnStart") || name == QLatin1String("tbtnRestart") ||
           name == QLatin1String("tbtnStop");
}

QString text(const char* s, bool translate) {
    if (!s) {
        return QString();
    }
    return translate ? QCoreApplication::translate("TFormTarnwick", s) : QString::fromUtf8(s);
}

// Commands of this window that work now; every other action waits for its subsystem.
const char* const kWorking[] = {"tbtnSearch",    "Filter1",          "Locate1",  "ClearSearch1", "tbtnAbout",
                                "PClearLog",     "Options1",         "N1",       "About1",       "Exit1",
                                "SSHHostTools1", "RemoteHostTools1", "PortScan1"};

}  // namespace

QAction* TFormTarnwick::addAction(QMenu* menu, const char* name, bool pending) {
    auto* a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    if (menu) {
        menu->addAction(a);
    }
    m_actions.insert(a->objectName(), a);
    if (pending) {
        m_pending.insert(a->objectName());
    }
    return a;
}

QMenu* TFormTarnwick::addMenu(QMenu* parent, const char* name) {
    auto* m = new QMenu(this);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    if (parent) {
        parent->addMenu(m);
        m_actions.insert(m->objectName(), m->menuAction());
    }
    m_menus.insert(m->objectName(), m);
    return m;
}

void TFormTarnwick::buildMenus() {
    QMenu* filter = addMenu(nullptr, "FilterMenu");
    auto* filterGroup = new QActionGroup(this);
    for (const char* name : {"Filter1", "Locate1"}) {
        QAction* a = addAction(filter, name, false);
        a->setCheckable(true);
        filterGroup->addAction(a);
    }
    action(QStringLiteral("Filter1"))->setChecked(true);
    connect(addAction(filter, "ClearSearch1", false), &QAction::triggered, this, &TFormTarnwick::Original);

    addMenu(nullptr, "FavoritesMenu");
    addMenu(nullptr, "AddFavoritesMenu");
    QMenu* download = addMenu(nullptr, "DownloadMenu");
    for (const char* name : {"ipv4addressspacecsv1", "tldservlist1", "ouitxt1"}) {
        addAction(download, name);
    }

    QMenu* addEdit = addMenu(nullptr, "AddEditMenu");
    for (const char* name : {"New1", "Edit1", "Copy1", "Remove1", "Removeall1", "Removeallfavourites1"}) {
        addAction(addEdit, name);
    }

    QMenu* functions = addMenu(nullptr, "FunctionsMenu");
    for (const char* name : {"PStart", "PRestart", "PStop"}) {
        addAction(functions, name);
    }
    functions->addSeparator();
    addAction(functions, "Deletehostkey1");
    connect(addAction(functions, "PClearLog", false), &QAction::triggered, this, &TFormTarnwick::ClearLog);
    QMenu* sshTools = addMenu(functions, "SSHHostTools1");
    for (const char* name : {"PingSSHHost1", "traceroute1", "DNSRecordQuery1", "Putty1", "WhoIS1",
                             "SFTPSSHHost1", "SSH2"}) {
        addAction(sshTools, name);
    }
    QMenu* remoteTools = addMenu(functions, "RemoteHostTools1");
    for (const char* name :
         {"PingRemoteHost1", "ARPingRemoteHost", "SSH1", "Telnet1", "RDPRemoteHost1",
          "WebRemoteHost1", "Browsehttps1", "WakeupRemoteHost1", "MACAddressLookup1", "SSH3"}) {
        addAction(remoteTools, name);
    }
    QMenu* portScan = addMenu(functions, "PortScan1");
    for (const char* name : {"LocalPort1", "SSHPort1", "RemotePort1"}) {
        addAction(portScan, name);
    }
    addAction(functions, "Passwords1");
    connect(functions, &QMenu::aboutToShow, this, &TFormTarnwick::updateFunctionsMenu);

    QMenu* pass = addMenu(nullptr, "PassControlMenu");
    auto* passGroup = new QActionGroup(this);
    for (const char* name : {"ChUser", "ChPassword", "ChAllUser", "ChAllPassword"}) {
        QAction* a = addAction(pass, name);
        a->setCheckable(true);
        passGroup->addAction(a);
    }
    action(QStringLiteral("ChUser"))->setChecked(true);

    QMenu* database = addMenu(nullptr, "DatabaseMenu");
    for (const char* name :
         {"Backup1", "Restore1", "Export1", "ExportSFTPLogins1", "Exportbookmarks1", "Exportfavorites1", "Import1"}) {
        addAction(database, name);
    }
    QMenu* tools = addMenu(nullptr, "ToolsMenu");
    for (const char* name : {"WhoIS2", "MACAddressLookup2", "Ping1", "raceroute1", "PortScan2", "SFTP1",
                             "FileExplorer1", "InetIPInfo1"}) {
        addAction(tools, name);
    }
    QMenu* server = addMenu(nullptr, "ServerMenu");
    for (const char* name : {"GetDatabase1", "Putdatabase1", "Gettunnelsandpasswords1", "Puttunnelsandpasswords1"}) {
        addAction(server, name);
    }

    QMenu* tray = addMenu(nullptr, "TryMenu");
    connect(addAction(tray, "Options1", false), &QAction::triggered, this, &TFormTarnwick::showFromTray);
    connect(addAction(tray, "N1", false), &QAction::triggered, this, &TFormTarnwick::hideToTray);
    connect(addAction(tray, "About1", false), &QAction::triggered, this, &TFormTarnwick::about);
    connect(addAction(tray, "Exit1", false), &QAction::triggered, this, &QWidget::close);
}

void TFormTarnwick::buildToolbar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, bar);

    auto add = [&](const char* name, bool pending, QMenu* dropDown = nullptr) {
        QAction* a = addAction(nullptr, name, pending);
        if (dropDown) {
            a->setMenu(dropDown);
        }
        bar->addAction(a);
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
            button->setObjectName(a->objectName());
            button->setMinimumSize(75, 29);
            if (dropDown) {
                button->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        return a;
    };
    add("tbtnStart", true);
    add("tbtnRestart", true)->setEnabled(false);
    add("tbtnStop", true)->setEnabled(false);
    bar->addSeparator();
    connect(add("tbtnSearch", false, menu(QStringLiteral("FilterMenu"))), &QAction::triggered, this,
            &TFormTarnwick::search);
    add("tbtnFavorites", true, menu(QStringLiteral("FavoritesMenu")));
    QAction* download = add("tbtnDownload", true, menu(QStringLiteral("DownloadMenu")));
    connect(download, &QAction::triggered, this,
            [this] { menu(QStringLiteral("DownloadMenu"))->popup(QCursor::pos()); });
    connect(add("tbtnAbout", false), &QAction::triggered, this, &TFormTarnwick::about);
    bar->addSeparator();
    QAction* settings = add("sbSettings", true);
    settings->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(settings))) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setMinimumSize(29, 29);
    }
}

QToolButton* TFormTarnwick::splitButton(const char* name, QMenu* dropDown) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setMenu(dropDown);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(29);
    if (qstrcmp(name, "btnPassControl") == 0) {
        // The body runs the checked change.
        connect(b, &QToolButton::clicked, this, &TFormTarnwick::runPassControl);
    } else {
        connect(b, &QToolButton::clicked, this, [dropDown] { dropDown->popup(QCursor::pos()); });
    }
    return b;
}

void TFormTarnwick::setFeatureReady(const QString& name, bool ready) {
    if (ready) {
        m_ready.insert(name);
    } else {
        m_ready.remove(name);
    }
    applyReadiness();
}

void TFormTarnwick::applyReadiness() {
    static const QSet<QString> working = [] {
        QSet<QString> s;
        for (const char* n : kWorking) {
            s.insert(QLatin1String(n));
        }
        return s;
    }();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        if (m_pending.contains(it.key()) && !working.contains(it.key())) {
            // Waiting for its subsystem unless marked ready; a ready one keeps its own state.
            if (!m_ready.contains(it.key())) {
                it.value()->setEnabled(false);
            } else if (!isTunnelButton(it.key())) {
                it.value()->setEnabled(true);
            }
        }
    }
    // The three tunnel buttons keep the state the tunnels gave them.
    applyToolbar();
    if (auto* b = findChild<QToolButton*>(QStringLiteral("btnPassControl"))) {
        b->setEnabled(true);
    }
}

void TFormTarnwick::retranslateUi() {
    for (const Caption& c : kCaptions) {
        const QString name = QLatin1String(c.name);
        const QString caption = text(c.text, c.translate);
        const QString hint = text(c.hint, c.translate);
        if (QAction* a = action(name)) {
            if (c.text) {
                a->setText(caption);
            }
            a->setToolTip(c.hint ? hint : QString(caption).remove(QLatin1Char('&')));
            if (QMenu* m = menu(name)) {
                m->setTitle(caption);
            }
        } else if (auto* b = findChild<QAbstractButton*>(name)) {
            if (c.text) {
                b->setText(caption);
            }
            b->setToolTip(hint);
        }
    }
    m_tabs->setTabText(0, tr("Tunnels"));
    m_tabs->setTabText(1, tr("Log"));
    m_grid->setToolTip(tr("Double mouse click for favorites menu or Right mouse click for functions menu"));
    m_model->retranslate();
    // Column widths: the designed number of characters, at least the title. The designed widths add up
    // to more than the grid shows at the window's default size, which pushed Enable out of view: the shown
    // columns give up room in proportion (never below their titles) until they fit.
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    const QFontMetrics title(m_grid->horizontalHeader()->font());
    QList<int> widths(TunnelListModel::ColumnCount);
    QList<int> minimums(TunnelListModel::ColumnCount);
    int total = 0;
    int flexible = 0;
    for (int c = 0; c < TunnelListModel::ColumnCount; ++c) {
        const int chars = TunnelListModel::displayWidth(c);
        minimums[c] = title.horizontalAdvance(TunnelListModel::label(c)) + 16;
        widths[c] = qMax((chars > 0 ? chars : 8) * charWidth + 12, minimums[c]);
        if (c == TunnelListModel::Remark || c == TunnelListModel::State || m_grid->isColumnHidden(c)) {
            continue;  // State comes after Enable and keeps its width
        }
        total += widths[c];
        flexible += widths[c] - minimums[c];
    }
    // The side panel is at least 153 wide and as wide as its longest caption in this language (a fixed
    // minimum alone let the layout clip the captions at the window's minimum size).
    QWidget* panel = findChild<QWidget*>(QStringLiteral("Panel1"));
    panel->setMinimumWidth(qMax(153, panel->layout()->sizeHint().width()));
    // The grid's width at the default window size: the window less the side panel, the grid's row
    // header, frames and margins.
    const int room = ShellSettings::WindowState().width - panel->minimumWidth() - 60;
    const double cut = flexible > 0 && total > room ? qMin(1.0, double(total - room) / flexible) : 0.0;
    for (int c = 0; c < TunnelListModel::ColumnCount; ++c) {
        if (c != TunnelListModel::Remark && c != TunnelListModel::State && !m_grid->isColumnHidden(c)) {
            widths[c] -= int((widths[c] - minimums[c]) * cut + 0.5);
        }
        m_grid->setColumnWidth(c, widths[c]);
    }
    m_statusLabel->setText(tr("Remark: "));
    // 60 points in English, 80 in Bulgarian, and never narrower than the label.
    const int designed = Translations::current() == 1 ? 80 : 60;
    m_statusLabel->setFixedWidth(
        qMax(designed, QFontMetrics(m_statusLabel->font()).horizontalAdvance(m_statusLabel->text()) + 8));
    updateInfoText();
    updateStatusBar();
}
