#pragma once

#include <QDialog>

#include "TunnelRecord.h"
#include "UserPassMode.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TunnelStore;

// The change-credentials dialog: a new SSH user or password for the selected tunnel or for every
// tunnel, laid out for its mode. OK asks, checks and stores; a failed check keeps the dialog open.
class TFrmUserPassControl : public QDialog {
    Q_OBJECT

public:
    TFrmUserPassControl(TunnelStore& store, UserPassMode mode, const TunnelRecord& tunnel, QWidget* parent = nullptr);

    UserPassMode mode() const { return m_mode; }
    // The dialog's height for a mode, in pixels at 96 dpi.
    static int designHeight(UserPassMode mode);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void layOut();
    void onOk();
    bool refuse(QLineEdit* field, const QString& message);
    QLineEdit* firstEdit() const;

    TunnelStore& m_store;
    UserPassMode m_mode;
    TunnelRecord m_tunnel;

    QGridLayout* m_grid;
    QLabel* m_LblTunnelName;
    QLabel* m_LSSHUser;
    QLabel* m_LNewSSHUser;
    QLabel* m_LSSHPass;
    QLabel* m_LNewSSHPass;
    QLabel* m_LConfirmSSHPass;
    QLineEdit* m_EdSSHUser;
    QLineEdit* m_EdNewSSHUser;
    QLineEdit* m_EdSSHPass;
    QLineEdit* m_EdNewSSHPass;
    QLineEdit* m_EdConfirmSSHPass;
    QWidget* m_BPass1;
    QWidget* m_BPass2;
    QWidget* m_BPass3;
    QPushButton* m_BOK;
    QPushButton* m_BCancel;
};
