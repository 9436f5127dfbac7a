#pragma once

#include <QWidget>

#include "PortScanHistory.h"
#include "PortScanPlan.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// The port scanner's criteria panel (PanelCrit): host, history button, known ports, from/to ports,
// port list, the two exclusive boxes and Scan.
class PortScanCriteriaPanel : public QWidget {
    Q_OBJECT

public:
    explicit PortScanCriteriaPanel(QWidget* parent = nullptr);

    PortScanCriteria criteria() const;
    // The criteria of a history row (Select).
    void setCriteria(const PortScanHistoryRow& row);
    PortScanHistoryRow historyRow() const;
    void focusField(PortScanPlan::Field field);
    void setHostEnabled(bool enabled);

    // CBKnownPortsChange: the chosen item's port into both spin edits (1 for the empty item).
    void CBKnownPortsChange();

signals:
    void scanClicked();
    void historyClicked();

private:
    QLineEdit* m_EdHost;
    QToolButton* m_SBHistory;
    QComboBox* m_CBKnownPorts;
    QSpinBox* m_PortFrom;
    QSpinBox* m_PortTo;
    QLineEdit* m_PortList;
    QCheckBox* m_CBPortList;
    QCheckBox* m_CBKnow;
    QPushButton* m_BtnScan;
};
