#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SqlDatabase;

// The log-in window: asks for the four-digit master PIN registered in the settings row of the store.
// Accepted on the right PIN; closing it ends the program (the caller's business).
class TFrmVhod : public QDialog {
    Q_OBJECT

public:
    explicit TFrmVhod(SqlDatabase& db, QWidget* parent = nullptr);

    // The registered PIN (empty while none is registered). Settings sets it after storing a new PIN.
    const QString& PINCODE() const { return m_pincode; }
    void setPINCODE(const QString& pin) { m_pincode = pin; }

    void ChangeLanguage();

signals:
    void settingsRequested();
    // The Tools button: the main window pops its Tools menu up at this screen position.
    void toolsRequested(const QPoint& globalPos);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Escape clears the PIN; only closing the window ends the log-in.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readRegisteredPin();
    void BVhodClick();

    SqlDatabase& m_db;
    QString m_pincode;
    QLabel* m_LPinLabel;
    QLineEdit* m_EdPincode;
    QPushButton* m_BVhod;
    QToolButton* m_sbSettings;
    QToolButton* m_sbTools;
};
