#pragma once

#include <QDialog>
#include <functional>

#include "DatabaseSettings.h"
#include "Result.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class SqlDatabase;
class TunnelOptionsPane;

// The Settings window: the master PIN, the tunnel database server's address and credentials (and whether
// it is reached over TLS), the visual style, the interface language, and the options of running tunnels.
class TFrmConf : public QDialog {
    Q_OBJECT

public:
    struct Hooks {
        // The language was switched in the window (already applied); the owner stores it.
        std::function<void(int language)> languageChanged;
        // A PIN was saved; the log-in window accepts it from now on.
        std::function<void(const QString& pin)> pinSaved;
        // The database password in use, where it is kept, and the re-key of the local file.
        std::function<QString()> databasePassword;
        std::function<DatabaseSettings::Place()> databasePasswordPlace;
        std::function<Result(const QString& password)> changeDatabasePassword;
    };

    TFrmConf(SqlDatabase& db, int language, Hooks hooks, QWidget* parent = nullptr);

    // Fills the edits from the stored settings (done when the window is shown).
    void loadFromDatabase();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void ChangeLanguage();
    void buildStyleMenu();
    void BDefaultClick();
    void BSaveClick();
    void BForgetCertificateClick();
    void CBLangChange(int index);
    void chooseStyle(const QString& name);

    SqlDatabase& m_db;
    int m_language;
    Hooks m_hooks;
    bool m_loaded = false;

    QGroupBox* GBMasterPIN = nullptr;
    QLabel* m_note = nullptr;
    QLabel* LPIN = nullptr;
    QLineEdit* EdPINCode = nullptr;
    QLabel* LPINAgain = nullptr;
    QLineEdit* EdPINCodeConfirm = nullptr;
    QLabel* LDBPassword = nullptr;
    QLineEdit* EdDBPassword = nullptr;
    QToolButton* BDBPassShow = nullptr;
    QGroupBox* GBDBServer = nullptr;
    QLabel* LSSHHost = nullptr;
    QLineEdit* EdHost = nullptr;
    QLabel* LSSHPort = nullptr;
    QLineEdit* EdPort = nullptr;
    QLabel* LSSHUser = nullptr;
    QLineEdit* EdUser = nullptr;
    QLabel* LSSHPassword = nullptr;
    QLineEdit* EdPass = nullptr;
    QToolButton* BPassShow = nullptr;
    QCheckBox* CBUseTls = nullptr;
    QPushButton* BForgetCertificate = nullptr;
    QGroupBox* GroupStyles = nullptr;
    QToolButton* BtnStyle = nullptr;
    QMenu* StyleMenu = nullptr;
    QGroupBox* GroupBoxLanguage = nullptr;
    QComboBox* CBLang = nullptr;
    TunnelOptionsPane* m_tunnelOptions = nullptr;
    QPushButton* BDefault = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BCancel = nullptr;
};
