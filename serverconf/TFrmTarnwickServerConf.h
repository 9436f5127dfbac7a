#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class ServiceControl;

// The configurator's window: edits the server's INI file (database path, port and TLS) and installs, removes,
// starts, stops and watches the server's service.
class TFrmTarnwickServerConf : public QWidget {
    Q_OBJECT
public:
    // `programFolder` (with a trailing "/") holds the server program; `homeFolder` its INI file and log (the
    // program folder when empty).
    TFrmTarnwickServerConf(ServiceControl& services, const QString& programFolder, const QString& homeFolder = QString(),
                           QWidget* parent = nullptr);

    void ReadIni(const QString& fileName);
    bool WriteIni(const QString& fileName);

    QString currentIniPath() const { return m_iniPath; }
    QString serverProgramPath() const { return m_serverProgram; }
    // Opens a folder in the desktop's file manager (tests replace it).
    void setFolderOpener(std::function<bool(const QUrl&)> opener) { m_openFolder = std::move(opener); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildConfigurationTab();
    QWidget* buildServiceTab();
    void buildPathMenu();

    void BDirClick();
    void BOpenClick();
    void BDefaultClick();
    void BApplyClick();
    void BStartSrvClick();
    void BStopSrvClick();
    void BInstallClick();
    void BUninstallClick();
    void runServer(const QString& argument);
    void refreshStatus();
    void beginServiceCall();
    void endServiceCall();
    void setServiceButtonsEnabled(bool enabled);
    void showStatusIndex(int index);
    void updatePathMenu();
    void openPathFolder();
    void showCertificate();

    ServiceControl& m_services;
    QString m_programFolder;
    QString m_homeFolder;
    QString m_iniPath;
    QString m_serverProgram;
    bool m_shownOnce = false;
    int m_statusIndex = -1;
    int m_serviceCalls = 0;  // service manager calls under way
    std::function<bool(const QUrl&)> m_openFolder;

    QTabWidget* m_pages = nullptr;
    QWidget* m_serviceTab = nullptr;
    QLabel* m_iniLabel = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_port = nullptr;
    QCheckBox* m_tls = nullptr;
    QLineEdit* m_tlsCertificate = nullptr;
    QLineEdit* m_tlsKey = nullptr;
    QLabel* m_certificate = nullptr;  // the certificate's fingerprint, for comparing with the desktops' question
    QGroupBox* m_statusGroup = nullptr;
    QLabel* m_lastError = nullptr;  // the server log's last error while the service is stopped
    QButtonGroup* m_statusButtons = nullptr;
    QMenu* m_pathMenu = nullptr;
};
