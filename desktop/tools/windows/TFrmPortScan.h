#pragma once

#include <QDialog>
#include <QString>

#include "PortScanHistory.h"
#include "PortScanSettings.h"
#include "Result.h"

class OpenPortsModel;
class PortScanCriteriaPanel;
class PortScanHistoryModel;
class PortScanner;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;
class ScanGridPanel;
class ScanResultPane;
struct OpenPort;
struct ScanProgress;

// The port scanner window (English only): the criteria panel, the result pane, the progress panel with
// Stop, the status bar, the history and open-ports grid over the result pane, and the tool bar with
// Settings, Save result, Help and About. Scans run on a thread of their own; the window stays live.
// Its settings are "PortScan.Ini" and its history "portscan.db3", both in the data folder.
class TFrmPortScan : public QDialog {
    Q_OBJECT

public:
    explicit TFrmPortScan(const QString& dataFolder, QWidget* parent = nullptr);
    ~TFrmPortScan() override;

    const QString& MYAPPPATH() const { return m_MYAPPPATH; }
    const QString& CurrAppINI() const { return m_CurrAppINI; }
    const PortScanSettings& settings() const { return m_settings; }
    // New settings from the settings window: kept, and written to CurrAppINI.
    Result applySettings(const PortScanSettings& settings);
    PortScanHistory& history() { return m_history; }
    OpenPortsModel* TableIPPORT() const { return m_TableIPPORT; }
    bool scanning() const;

    void BtnScanClick();
    void BtnStopClick();
    void SBSaveResultClick();
    void SBHistoryClick();
    void SBHideClick();
    void SBSettingsClick();
    void SBHelpClick();
    void SBAboutClick();

    void ProgressDialog(int ProgressMax, bool ISIPProgressBar, int ProgressIPMax);
    void DisableEnableControls(bool IsToolBar, bool IsEdHost, bool IsRichResult, bool IsPanelCritEnable);
    void ReadIni(const QString& INIFile);
    Result WriteIni(const QString& INIFile, const PortScanSettings& settings);
    Result CreateDatabase();
    void InsertHistory();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    QWidget* buildToolBar();
    QWidget* buildProgressPanel();
    void buildStatusBar(QWidget* bar);
    void FormShow();
    void placeGridPanel();
    void toggleGridPanel();
    void showTableView();
    void selectHistoryRow();
    void deleteHistoryRow();
    void openResultRow(const QString& scheme);
    void startRemoteDesktop();
    const OpenPort* currentResultRow() const;
    void scanProgress(const ScanProgress& progress);
    void scanFinished();

    QString m_MYAPPPATH;
    QString m_CurrAppINI;
    PortScanSettings m_settings;
    PortScanHistory m_history;
    bool m_historyUsable = true;
    bool m_shown = false;

    PortScanner* m_scanner;
    OpenPortsModel* m_TableIPPORT;
    PortScanHistoryModel* m_historyModel;

    PortScanCriteriaPanel* m_crit;
    ScanResultPane* m_result;
    ScanGridPanel* m_PanelHistory;
    QWidget* m_PanelDialog = nullptr;
    QProgressBar* m_ProgressIP = nullptr;
    QProgressBar* m_ProgressScan = nullptr;
    QPushButton* m_BtnStop = nullptr;
    QList<QToolButton*> m_toolButtons;
    QLabel* m_statusHost = nullptr;
    QLabel* m_statusPort = nullptr;
};
