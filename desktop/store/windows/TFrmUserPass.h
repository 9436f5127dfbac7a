#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The credentials prompt: asks for the SSH user and password of a tunnel when one of them is blank.
// Nothing typed here is stored.
class TFrmUserPass : public QDialog {
    Q_OBJECT

public:
    explicit TFrmUserPass(QWidget* parent = nullptr);

    void setCredentials(const QString& user, const QString& password);
    QString user() const;
    QString password() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_LSSHUser;
    QLabel* m_LSSHPass;
    QLineEdit* m_EdSSHUser;
    QLineEdit* m_EdSSHPass;
    QPushButton* m_BOK;
    QPushButton* m_BCancel;
};
