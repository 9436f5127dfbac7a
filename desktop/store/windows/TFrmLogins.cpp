#include "TFrmLogins.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "LoginsDelegate.h"
#include "LoginsModel.h"
#include "TunnelStore.h"

TFrmLogins::TFrmLogins(TunnelStore& store, const TunnelRecord& tunnel, QWidget* parent)
    : QDialog(parent), m_store(store) {
    setObjectName(QStringLiteral("TFrmLogins"));
    setModal(true);
    setSizeGripEnabled(true);

    m_STTunelName = new QLabel(tunnel.TunnelName, this);
    m_STTunelName->setObjectName(QStringLiteral("STTunelName"));
    m_STTunelName->setAlignment(Qt::AlignCenter);
    m_STTunelName->setTextFormat(Qt::PlainText);

    m_model = new LoginsModel(store, this);
    m_delegate = new LoginsDelegate(this);
    m_DBTLoginns = new QTableView(this);
    m_DBTLoginns->setObjectName(QStringLiteral("DBTLoginns"));
    m_DBTLoginns->setModel(m_model);
    m_DBTLoginns->setItemDelegate(m_delegate);
    m_DBTLoginns->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_DBTLoginns->setSelectionMode(QAbstractItemView::SingleSelection);
    m_DBTLoginns->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_DBTLoginns->horizontalHeader()->setStretchLastSection(true);
    m_DBTLoginns->verticalHeader()->setDefaultSectionSize(m_DBTLoginns->fontMetrics().height() + 8);

    m_BDel = new QPushButton(this);
    m_BDel->setObjectName(QStringLiteral("BDel"));
    m_BDelAll = new QPushButton(this);
    m_BDelAll->setObjectName(QStringLiteral("BDelAll"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_BDel);
    buttons->addStretch();
    buttons->addWidget(m_BDelAll);

    auto* top = new QVBoxLayout(this);
    top->addWidget(m_STTunelName);
    top->addWidget(m_DBTLoginns, 1);
    top->addLayout(buttons);

    Result r = m_model->load(tunnel.ID);
    const int charWidth = m_DBTLoginns->fontMetrics().averageCharWidth();
    m_DBTLoginns->setColumnWidth(LoginsModel::ColUser, 27 * charWidth);
    m_DBTLoginns->setColumnWidth(LoginsModel::ColPassword, 27 * charWidth);
    m_DBTLoginns->setColumnWidth(LoginsModel::ColRemark, 60 * charWidth);
    m_DBTLoginns->setCurrentIndex(m_model->index(0, 0));

    // A row is stored when the user moves to another one.
    connect(m_DBTLoginns->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (previous.isValid() && previous.row() != current.row()) {
                    if (Result posted = m_model->post(previous.row()); !posted) {
                        showFailure(posted.error());
                    }
                }
            });
    connect(m_BDel, &QPushButton::clicked, this, &TFrmLogins::onDelete);
    connect(m_BDelAll, &QPushButton::clicked, this, &TFrmLogins::onDeleteAll);

    retranslate();
    resize(m_DBTLoginns->verticalHeader()->sizeHint().width() + (27 + 27 + 60) * charWidth + 48, 320);
    if (!r) {
        showFailure(r.error());
    }
}

void TFrmLogins::retranslate() {
    setWindowTitle(tr("Passwords"));
    m_BDel->setText(tr("Delete"));
    m_BDelAll->setText(tr("Delete All"));
    m_model->retranslate();
}

void TFrmLogins::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TFrmLogins::showFailure(const QString& error) {
    Dialogs::error(this, error);
}

void TFrmLogins::commitEditor() {
    m_delegate->commitOpenEditor();
}

void TFrmLogins::onDelete() {
    commitEditor();
    if (m_model->isEmpty()) {
        return;
    }
    if (!Dialogs::question(this, Dialogs::areYouSureText(), Dialogs::Kind::Warning)) {
        return;
    }
    const int row = m_DBTLoginns->currentIndex().isValid() ? m_DBTLoginns->currentIndex().row() : 0;
    if (Result r = m_model->removeLogin(row); !r) {
        showFailure(r.error());
    }
}

void TFrmLogins::onDeleteAll() {
    commitEditor();
    if (m_model->isEmpty()) {
        return;
    }
    if (!Dialogs::question(this, Dialogs::areYouSureText(), Dialogs::Kind::Warning)) {
        return;
    }
    if (Result r = m_model->removeAll(); !r) {
        showFailure(r.error());
    }
    m_DBTLoginns->setCurrentIndex(m_model->index(0, 0));
}

void TFrmLogins::done(int result) {
    commitEditor();
    if (Result r = m_model->postAll(); !r) {
        showFailure(r.error());
    }
    QDialog::done(result);
}
