#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TFrmPortScan;

// The port scanner's settings window: save history, clear history, show only open ports, the connect
// time-out (1 to 120000 ms) and the number of parallel probes. It reads and changes the scanner it
// belongs to.
class TFrmSettings : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSettings(TFrmPortScan& scanner);

    void BtnOKClick();
    void sbClearHostHistoryClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFrmPortScan& m_scanner;
    QCheckBox* m_CBSaveHostHistory;
    QPushButton* m_sbClearHostHistory;
    QCheckBox* m_CBShowOnlyOpenPorts;
    QLineEdit* m_EDConnectTimeout;
    QSpinBox* m_EDParallelProbes;
    QPushButton* m_BtnOK;
    QPushButton* m_BtnCancel;
};
