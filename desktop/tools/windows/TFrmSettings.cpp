#include "TFrmSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "TFrmPortScan.h"

TFrmSettings::TFrmSettings(TFrmPortScan& scanner) : QDialog(&scanner), m_scanner(scanner) {
    setObjectName(QStringLiteral("TFrmSettings"));
    setWindowTitle(QStringLiteral("FrmSettings"));
    m_CBSaveHostHistory = new QCheckBox(QStringLiteral("Save host history"), this);
    m_CBSaveHostHistory->setObjectName(QStringLiteral("CBSaveHostHistory"));
    m_sbClearHostHistory = new QPushButton(QStringLiteral("Clear host history"), this);
    m_sbClearHostHistory->setObjectName(QStringLiteral("sbClearHostHistory"));
    m_CBShowOnlyOpenPorts = new QCheckBox(QStringLiteral("Show only open ports"), this);
    m_CBShowOnlyOpenPorts->setObjectName(QStringLiteral("CBShowOnlyOpenPorts"));
    m_EDConnectTimeout = new QLineEdit(QStringLiteral("100"), this);
    m_EDConnectTimeout->setObjectName(QStringLiteral("EDConnectTimeout"));
    m_EDConnectTimeout->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_EDConnectTimeout));
    m_EDParallelProbes = new QSpinBox(this);
    m_EDParallelProbes->setObjectName(QStringLiteral("EDParallelProbes"));
    m_EDParallelProbes->setRange(1, PortScanSettings::kMaxParallelProbes);
    m_EDParallelProbes->setToolTip(QStringLiteral("1 probes one port after another"));
    m_BtnOK = new QPushButton(QStringLiteral("OK"), this);
    m_BtnOK->setObjectName(QStringLiteral("BtnOK"));
    m_BtnOK->setDefault(true);
    m_BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_CBSaveHostHistory, 0, 0);
    grid->addWidget(m_sbClearHostHistory, 0, 1);
    grid->addWidget(m_CBShowOnlyOpenPorts, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Port scanning timeout: "), this), 2, 0);
    grid->addWidget(m_EDConnectTimeout, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Parallel probes: "), this), 3, 0);
    grid->addWidget(m_EDParallelProbes, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_BtnOK);
    buttons->addWidget(m_BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_BtnOK, &QPushButton::clicked, this, &TFrmSettings::BtnOKClick);
    connect(m_BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sbClearHostHistory, &QPushButton::clicked, this, &TFrmSettings::sbClearHostHistoryClick);
}

void TFrmSettings::showEvent(QShowEvent* event) {
    const PortScanSettings& s = m_scanner.settings();
    m_CBSaveHostHistory->setChecked(s.SaveHostHistory);
    m_CBShowOnlyOpenPorts->setChecked(s.ShowOnlyOpenPorts);
    m_EDConnectTimeout->setText(QString::number(s.ConnectTimeout));
    m_EDParallelProbes->setValue(s.ParallelProbes);
    QDialog::showEvent(event);
}

void TFrmSettings::BtnOKClick() {
    PortScanSettings s = m_scanner.settings();
    if (!PortScanSettings::readTimeout(m_EDConnectTimeout->text(), s.ConnectTimeout)) {
        Dialogs::error(this, PortScanSettings::timeoutError());
        m_EDConnectTimeout->setFocus();
        return;
    }
    s.ShowOnlyOpenPorts = m_CBShowOnlyOpenPorts->isChecked();
    s.SaveHostHistory = m_CBSaveHostHistory->isChecked();
    s.ParallelProbes = m_EDParallelProbes->value();
    const Result r = m_scanner.applySettings(s);
    if (!r) {
        Dialogs::error(this, r.error());
        return;
    }
    accept();
}

void TFrmSettings::sbClearHostHistoryClick() {
    if (Dialogs::instance().message(this, Dialogs::Kind::Information, windowTitle(), QStringLiteral("Are you sure?"),
                                    Dialogs::Buttons(Dialogs::Yes) | Dialogs::No, Dialogs::No) != Dialogs::Yes) {
        return;
    }
    const Result r = m_scanner.history().clear();
    if (!r) {
        Dialogs::error(this, r.error());
    }
}
