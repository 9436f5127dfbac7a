#include "TFrmInetIPInfo.h"

#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "InetIpInfo.h"
#include "ShellSettings.h"

namespace {

struct Field {
    const char* edit;
    const char* label;
};

// In the order of InetIpInfo::keys().
const Field kFields[] = {
    {"STIP", QT_TRANSLATE_NOOP("TFrmInetIPInfo", "IP Address:")},
    {"STHostName", QT_TRANSLATE_NOOP("TFrmInetIPInfo", "Host name:")},
    {"STCity", QT_TRANSLATE_NOOP("TFrmInetIPInfo", "City:")},
    {"STRegion", QT_TRANSLATE_NOOP("TFrmInetIPInfo", "Region:")},
    {"STCoutry", QT_TRANSLATE_NOOP("TFrmInetIPInfo", "Country:")},
    {"STLocation", QT_TRANSLATE_NOOP("TFrmInetIPInfo", "Location:")},
    {"STOrganisation", QT_TRANSLATE_NOOP("TFrmInetIPInfo", "Organisation:")},
    {"STPostal", QT_TRANSLATE_NOOP("TFrmInetIPInfo", "Postal code:")},
    {"STTimeZone", QT_TRANSLATE_NOOP("TFrmInetIPInfo", "Time zone:")},
};

}  // namespace

TFrmInetIPInfo::TFrmInetIPInfo(QWidget* parent) : QDialog(parent), m_info(new InetIpInfo(this)) {
    setObjectName(QStringLiteral("TFrmInetIPInfo"));
    auto* layout = new QVBoxLayout(this);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("LHeader"));
    QFont big = m_header->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_header->setFont(big);
    layout->addWidget(m_header);
    auto* form = new QFormLayout;
    for (const Field& f : kFields) {
        auto* label = new QLabel(this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(f.edit));
        edit->setReadOnly(true);
        edit->setMinimumWidth(320);
        label->setBuddy(edit);
        form->addRow(label, edit);
        m_labels << label;
        m_edits << edit;
    }
    layout->addLayout(form);
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("BClose"));
    close->setText(QStringLiteral("OK"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(m_info, &InetIpInfo::answered, this, [this](const QStringList& values) {
        for (qsizetype i = 0; i < m_edits.size() && i < values.size(); ++i) {
            m_edits.at(i)->setText(values.at(i));
        }
        m_answered = true;
        emit filled();
    });
    retranslate();
}

void TFrmInetIPInfo::InetIPInfo1Click(QWidget* owner) {
    TFrmInetIPInfo window(owner);
    Dialogs::instance().exec(window);
}

void TFrmInetIPInfo::showEvent(QShowEvent* event) {
    retranslate();
    for (QLineEdit* edit : m_edits) {
        edit->clear();
    }
    m_answered = false;
    m_info->request(ShellSettings::ipInfoUrl());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TFrmInetIPInfo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TFrmInetIPInfo::retranslate() {
    setWindowTitle(tr("Internet IP Address Information"));
    m_header->setText(tr("Internet IP Address Information"));
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        m_labels.at(i)->setText(tr(kFields[i].label));
    }
}
