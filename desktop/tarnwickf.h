#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "Result.h"
#include "TunnelController.h"
#include "TunnelRecord.h"
#include "TunnelUi.h"

class InfoLine;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTabBar;
class QTableView;
class QToolButton;
class QTreeWidget;
class HostKeyStore;
class TDMData;
class TunnelCommands;
class FavoritesMenus;
class TunnelListModel;

// The main window: the tunnel grid, the log pane and record list, the toolbar, the side panel of split
// buttons, the status bar with the current tunnel's remark, and the tray icon with its menu.
// Commands of other subsystems are actions found by objectName; until a subsystem wires its action and
// marks it ready (setFeatureReady) the action stays disabled.
// The window runs the tunnels (the Add / Edit commands, the credentials, Start / Stop, the toolbar) and
// is the engine's TunnelUi: its log pane, its dialogs and its credentials prompt.
class TFormTarnwick : public QMainWindow, public TunnelUi {
    Q_OBJECT

public:
    explicit TFormTarnwick(TDMData& data, QWidget* parent = nullptr);
    ~TFormTarnwick() override;

    // The creation steps, in order: window state, store created or upgraded and opened, tunnel list,
    // settings, language, Remark column hidden. Fails when the store cannot be prepared or opened.
    Result create();

    TDMData& data() { return m_data; }
    int LANG() const { return m_lang; }
    bool FromLogin = false;
    QString strtools;
    QString strtools1;

    // Settings and window state.
    void LoadSettings();
    void WriteSettings(int FromWhere);
    void ReadRegWindowState();
    void WriteRegWindowState();
    // Sets LANG, installs the texts of that language and re-labels the window; refills the information line.
    void setLanguage(int lang);
    // The Settings window, owned by the given window (the main window or the log-in window).
    void openSettings(QWidget* owner);
    // Told the new PIN when Settings stores one (the log-in window accepts it at once).
    void setPinSavedHook(std::function<void(const QString&)> hook) { m_pinSaved = std::move(hook); }
    void ChangeLanguage();

    // The tunnel list.
    Result reloadTunnels();
    std::optional<TunnelRecord> currentTunnel() const;
    void setRunningIds(const QSet<qint64>& ids);
    const QSet<qint64>& runningIds() const { return m_running; }
    void RemarkRows();
    void Original();
    QString orderLine() const { return m_orderLine; }
    void sortByColumn(int column);
    void search();
    TunnelListModel* tunnelModel() const { return m_model; }
    QTableView* grid() const { return m_grid; }

    // The log pane and the record list.
    void appendLog(const QString& line);
    void ClearLog();
    bool recordListFlag() const { return m_recordListFlag; }
    void setRecordListFlag(bool on);
    QPlainTextEdit* log() const { return m_log; }
    QTreeWidget* records() const { return m_records; }
    void showTab(int index);

    // Actions and menus by objectName; readiness of the commands built by other subsystems.
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    void setFeatureReady(const QString& name, bool ready);
    bool featureReady(const QString& name) const { return m_ready.contains(name); }
    void updateFunctionsMenu();
    // The favourites (tarnwickf_favorites.cpp); null before create().
    FavoritesMenus* favorites() const { return m_favorites; }

    // Start-up after the log-in: tray icon, window shown unless hidden, Start All when asked.
    void afterLogin();
    // The public address is asked for only once the PIN was given (or the window shown without it).
    void allowPublicAddress();
    void popupToolsFromLogin(const QPoint& globalPos);
    void addTrayIcon();
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    // Hiding needs a tray to come back from.
    bool canHide() const;
    void hideToTray();
    void showFromTray();
    void about();
    InfoLine* infoLine() const { return m_info; }

    // Closing step 2: stop every tunnel; false stops the remaining closing steps (the window still closes).
    void setStopAllTunnelsHook(std::function<bool()> hook) { m_stopAllTunnels = std::move(hook); }

    // The tunnels: the engine, the store commands, the rows the grid shows (in grid order).
    TunnelController& tunnels() { return *m_tunnels; }
    TunnelCommands& tunnelCommands() { return *m_commands; }
    HostKeyStore& hostKeys() { return *m_keys; }
    QList<TunnelRecord> shownTunnels() const;
    // The credentials of the current tunnel (the running client's win); false when the user cancelled.
    bool UserPass(QString& user, QString& password);
    bool UserPassFromLogins(QString& user, QString& password);

    // TunnelUi.
    void log(const QString& line) override;
    void showError(const QString& text) override;
    void showInformation(const QString& text) override;
    bool confirmHostKey(const QString& text) override;
    bool userPass(const TunnelRecord& record, QString& user, QString& password) override;
    QString keyFile(const TunnelRecord& record) override;
    bool passwordOptional(const TunnelRecord& record) override;
    bool askPassphrase(const QString& keyFile, bool again, QString& passphrase) override;
    bool answerQuestions(const SshQuestions& questions, QStringList& answers) override;
    void clearRecordListFlag() override;

signals:
    // The window has closed; the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildUi();
    QWidget* buildSidePanel();
    void buildToolbar();
    void buildMenus();
    QAction* addAction(QMenu* menu, const char* name, bool pending = true);
    QMenu* addMenu(QMenu* parent, const char* name);
    QToolButton* splitButton(const char* name, QMenu* menu);
    void applyReadiness();
    void retranslateUi();
    void wireSettings();
    // The status bar's note while the database uses the built-in default password (tarnwickf_settings.cpp).
    void updatePasswordNote();
    // The Donate button's red text over the current style's colours.
    void applyDonatePalette();
    void wireServerLink();
    void wireTools();
    void wireNetTools();
    void wireFiles();
    void wireDatabase();
    void wireFavorites();
    // Mirror and Favorites menu rebuilt for the current language.
    void refreshFavorites();
    void applyStoredStyle(const QString& style);
    void updateStatusBar();
    void updateInfoText();
    void checkBoxClicked();
    void startWithWinClicked();
    void gridContextMenu(const QPoint& pos);

    // The tunnel commands (tarnwickf_tunnels.cpp).
    void buildTunnels();
    bool tunnelsIdle() const;
    // Disables (or gives back) the commands that wait while a tunnel command runs.
    void applyTunnelsBusy(bool busy);
    // After tunnels were removed: with none running, the toolbar offers Start All only.
    void toolbarAfterRemoval();
    void runAddEdit(const QString& name);
    void runPassControl();
    void runFunction(const QString& name);
    void runAll(const QString& name);
    void goToFirstRow();
    void runningChanged(qint64 id, bool running);
    void applyToolbar();
    // The tunnels' states: State column, counts in the status bar and the tray, drop notices
    // (tarnwickf_tunnelstate.cpp).
    void buildTunnelStates();
    void updateTunnelCounts();

    TDMData& m_data;
    int m_lang = 0;
    QString m_orderLine;
    QSet<qint64> m_running;
    bool m_recordListFlag = false;
    bool m_closing = false;
    std::function<bool()> m_stopAllTunnels;
    // The three toolbar buttons of the tunnels; the engine's "all" commands drive them while they run.
    TunnelController::Toolbar m_toolbar;
    bool m_followEngineToolbar = false;
    // Closing was asked for while a command ran: the window closes once it ends.
    bool m_closePending = false;
    std::unique_ptr<HostKeyStore> m_keys;
    TunnelController* m_tunnels = nullptr;
    class ServerLinkCommands* m_serverLink = nullptr;
    std::unique_ptr<TunnelCommands> m_commands;
    FavoritesMenus* m_favorites = nullptr;

    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QSet<QString> m_pending;
    QSet<QString> m_ready;

    TunnelListModel* m_model;
    QTableView* m_grid = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QTreeWidget* m_records = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_STInfo = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_statusRemark = nullptr;
    QLabel* m_passwordNote = nullptr;
    QCheckBox* m_ChAddWinStartup = nullptr;
    std::function<void(const QString&)> m_pinSaved;
    QCheckBox* m_ChActive = nullptr;
    QCheckBox* m_ChHide = nullptr;
    QPushButton* m_BtnHide = nullptr;
    QToolButton* m_SpeedButton1 = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    InfoLine* m_info;
};
