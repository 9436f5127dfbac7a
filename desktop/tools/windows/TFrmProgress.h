#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The download progress window: a message across the top, the bar and one button. In abort mode the
// button asks for the transfer to end (abortRequested); otherwise it closes the window.
class TFrmProgress : public QDialog {
    Q_OBJECT

public:
    explicit TFrmProgress(QWidget* owner);

    QLabel* SMessage() const { return m_SMessage; }
    QProgressBar* ProgressDown() const { return m_ProgressDown; }
    QPushButton* BAbort() const { return m_BAbort; }

    void setAbortMode(bool on) { m_abortMode = on; }
    bool abortMode() const { return m_abortMode; }

signals:
    void abortRequested();

private:
    QLabel* m_SMessage;
    QProgressBar* m_ProgressDown;
    QPushButton* m_BAbort;
    bool m_abortMode = false;
};
