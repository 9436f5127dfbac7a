#pragma once

#include <QDialog>
#include <QList>

#include "SftpLoginStore.h"

class FileCommands;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDMData;

// The SFTP log-in dialog: the saved logins (ListBoxServers, "user@host:port" in host order) and the
// fields of one login; Save, Delete, Delete All, Del Host Key and Login. Login opens the file manager in
// SFTP mode through the file commands; the dialog stays and comes back when the session window closes.
class TFrmSFTPLogin : public QDialog {
    Q_OBJECT

public:
    TFrmSFTPLogin(TDMData& data, FileCommands& opener, QWidget* parent = nullptr);

    int LANG() const { return m_lang; }
    void setLANG(int lang) { m_lang = lang; }
    const QList<SftpLogin>& Servers() const { return m_servers; }

    // Refills the list from the store (host order).
    void FillList();
    // Host, port, user in this order; the first failure shows its message, takes the focus to the field
    // and returns false.
    bool Validate();

    void BSaveClick();
    void BDeleteClick();
    void BDeleteAllClick();
    void BDelHostKeyClick();
    void BLoginClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    void retranslate();
    void fillFields(int index);
    void openerBusy(bool busy);

    TDMData& m_data;
    FileCommands& m_opener;
    SftpLoginStore m_store;
    int m_lang = 0;
    QList<SftpLogin> m_servers;

    QListWidget* m_ListBoxServers;
    QLabel* m_LHost;
    QLabel* m_LPort;
    QLabel* m_LUser;
    QLabel* m_LPassword;
    QLabel* m_LRemark;
    QLineEdit* m_EdHost;
    QLineEdit* m_EdPort;
    QLineEdit* m_EdUser;
    QLineEdit* m_EdPassword;
    QLineEdit* m_EdRemark;
    QLabel* m_LKeyFile;
    QLineEdit* m_EdKeyFile;
    QPushButton* m_BKeyFile;
    QPushButton* m_BSave;
    QPushButton* m_BDelete;
    QPushButton* m_BDeleteAll;
    QPushButton* m_BDelHostKey;
    QPushButton* m_BLogin;
};
