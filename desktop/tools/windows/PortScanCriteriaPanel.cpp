#include "PortScanCriteriaPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "KnownPorts.h"

namespace {

QSpinBox* portSpin(QWidget* parent, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(1, 65535);
    s->setValue(1);
    return s;
}

}  // namespace

PortScanCriteriaPanel::PortScanCriteriaPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelCrit"));
    m_EdHost = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    m_EdHost->setObjectName(QStringLiteral("EdHost"));
    m_EdHost->setMaxLength(1024);
    m_SBHistory = new QToolButton(this);
    m_SBHistory->setObjectName(QStringLiteral("SBHistory"));
    m_SBHistory->setText(QStringLiteral("∨"));
    m_SBHistory->setToolTip(QStringLiteral("History"));
    m_CBKnownPorts = new QComboBox(this);
    m_CBKnownPorts->setObjectName(QStringLiteral("CBKnownPorts"));
    m_CBKnownPorts->addItems(KnownPorts::comboItems());
    m_CBKnownPorts->setMaxVisibleItems(20);
    m_PortFrom = portSpin(this, "PortFrom");
    m_PortTo = portSpin(this, "PortTo");
    m_PortList = new QLineEdit(this);
    m_PortList->setObjectName(QStringLiteral("PortList"));
    m_PortList->setMaxLength(300);
    m_CBPortList = new QCheckBox(QStringLiteral("Port List"), this);
    m_CBPortList->setObjectName(QStringLiteral("CBPortList"));
    m_CBKnow = new QCheckBox(QStringLiteral("Known ports"), this);
    m_CBKnow->setObjectName(QStringLiteral("CBKnow"));
    m_BtnScan = new QPushButton(QStringLiteral("Scan"), this);
    m_BtnScan->setObjectName(QStringLiteral("BtnScan"));
    m_BtnScan->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    auto* hostRow = new QHBoxLayout;
    hostRow->setSpacing(2);
    hostRow->addWidget(m_EdHost, 1);
    hostRow->addWidget(m_SBHistory);
    grid->addWidget(label("Host:", m_EdHost), 0, 0);
    grid->addLayout(hostRow, 0, 1, 1, 3);
    grid->addWidget(label("Known ports:", m_CBKnownPorts), 1, 0);
    grid->addWidget(m_CBKnownPorts, 1, 1, 1, 3);
    grid->addWidget(label("From Port:", m_PortFrom), 2, 0);
    grid->addWidget(m_PortFrom, 2, 1);
    grid->addWidget(label("To Port:", m_PortTo), 2, 2, Qt::AlignRight);
    grid->addWidget(m_PortTo, 2, 3);
    grid->addWidget(label("Port list:", m_PortList), 3, 0);
    grid->addWidget(m_PortList, 3, 1, 1, 3);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_CBPortList);
    boxes->addWidget(m_CBKnow);
    boxes->addStretch(1);
    boxes->addWidget(m_BtnScan);
    grid->addLayout(boxes, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(m_BtnScan, &QPushButton::clicked, this, &PortScanCriteriaPanel::scanClicked);
    connect(m_SBHistory, &QToolButton::clicked, this, &PortScanCriteriaPanel::historyClicked);
    connect(m_CBKnownPorts, &QComboBox::currentIndexChanged, this, &PortScanCriteriaPanel::CBKnownPortsChange);
    // The two boxes exclude each other.
    connect(m_CBKnow, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_CBPortList->setChecked(false);
        }
    });
    connect(m_CBPortList, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            m_CBKnow->setChecked(false);
        }
    });
}

void PortScanCriteriaPanel::CBKnownPortsChange() {
    const QString item = m_CBKnownPorts->currentText();
    const int port = item.isEmpty() ? 1 : KnownPorts::portOfItem(item);
    m_PortFrom->setValue(port > 0 ? port : 1);
    m_PortTo->setValue(m_PortFrom->value());
}

PortScanCriteria PortScanCriteriaPanel::criteria() const {
    PortScanCriteria c;
    c.host = m_EdHost->text();
    c.portFrom = m_PortFrom->value();
    c.portTo = m_PortTo->value();
    c.knownPorts = m_CBKnow->isChecked();
    c.portList = m_CBPortList->isChecked();
    c.portListText = m_PortList->text();
    return c;
}

PortScanHistoryRow PortScanCriteriaPanel::historyRow() const {
    return {m_EdHost->text(),        m_PortFrom->value(),         m_PortTo->value(),
            m_CBKnow->isChecked(),   m_CBPortList->isChecked(),   m_PortList->text()};
}

void PortScanCriteriaPanel::setCriteria(const PortScanHistoryRow& row) {
    m_EdHost->setText(row.HOST);
    m_PortFrom->setValue(row.FROMPORT);
    m_PortTo->setValue(row.TOPORT);
    m_CBKnow->setChecked(row.KNOWPORT);
    m_CBPortList->setChecked(row.ISPORTLIST);
    m_PortList->setText(row.PORTLIST);
}

void PortScanCriteriaPanel::focusField(PortScanPlan::Field field) {
    switch (field) {
        case PortScanPlan::Field::Host:
            m_EdHost->setFocus();
            break;
        case PortScanPlan::Field::PortFrom:
            m_PortFrom->setFocus();
            break;
        case PortScanPlan::Field::PortTo:
            m_PortTo->setFocus();
            break;
        case PortScanPlan::Field::PortList:
            m_PortList->setFocus();
            break;
        case PortScanPlan::Field::None:
            break;
    }
}

void PortScanCriteriaPanel::setHostEnabled(bool enabled) {
    m_EdHost->setEnabled(enabled);
}
