#pragma once

#include <QDialog>

#include "TunnelRecord.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TunnelStore;

// The tunnel editor: every field of one tunnel, checked when OK is pressed. ID is 0 for a new tunnel or
// a copy and the tunnel's ID when editing.
class TFormTunnelConfig : public QDialog {
    Q_OBJECT

public:
    explicit TFormTunnelConfig(TunnelStore& store, QWidget* parent = nullptr);

    qint64 ID() const { return m_id; }
    void setID(qint64 id) { m_id = id; }
    // Fills every control from a tunnel (ports as decimal text).
    void fill(const TunnelRecord& t);
    // The tunnel as typed, with the dialog's ID.
    TunnelRecord record() const;
    // The checks of OK in their order; at the first failure the message is shown, the field gets the
    // focus and false is returned.
    bool validate();
    // The private key file the tunnel logs in with (kept outside the tunnel record).
    QString keyFile() const;
    void setKeyFile(const QString& path);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    bool refuse(QLineEdit* field, const QString& message, bool warning);
    QLineEdit* addEdit(const char* name, int maxLength, bool digitsOnly);

    TunnelStore& m_store;
    qint64 m_id = 0;

    QLineEdit* m_txtTunnelName;
    QLineEdit* m_txtLocalPort;
    QLineEdit* m_txtSSHHost;
    QLineEdit* m_txtSSHPort;
    QLineEdit* m_txtSSHUser;
    QLineEdit* m_txtSSHPassword;
    QLineEdit* m_txtKeyFile;
    QPushButton* m_btnKeyFile;
    QLabel* m_LKeyFile;
    QLineEdit* m_txtRemoteHost;
    QLineEdit* m_txtRemotePort;
    QLineEdit* m_txtRemoteMAC;
    QLineEdit* m_txtRemark;
    QCheckBox* m_CBEnable;
    QPushButton* m_btnOk;
    QPushButton* m_btnCancel;
    QList<QLabel*> m_labels;
};
