#include "TfmFileView.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
TfmFileView* s_program = nullptr;
}

TfmFileView::TfmFileView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmFileView"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_Memo = new QPlainTextEdit(this);
    m_Memo->setObjectName(QStringLiteral("Memo"));
    m_Memo->setReadOnly(true);
    m_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Memo);
    resize(848, 618);
    if (!s_program) {
        s_program = this;
    }
}

TfmFileView::~TfmFileView() {
    if (s_program == this) {
        s_program = nullptr;
    }
}

TfmFileView* TfmFileView::fmFileView() {
    if (!s_program) {
        // Nobody owns it: it lives as long as the program (made only where no program start ran).
        new TfmFileView();
    }
    return s_program;
}

void TfmFileView::setWhiteOnBlack(bool whiteOnBlack) {
    QPalette pal = m_Memo->palette();
    pal.setColor(QPalette::Base, whiteOnBlack ? Qt::black : Qt::white);
    pal.setColor(QPalette::Text, whiteOnBlack ? Qt::white : Qt::black);
    m_Memo->setPalette(pal);
}

void TfmFileView::clear() {
    m_Memo->clear();
}

void TfmFileView::appendLine(const QString& line) {
    m_Memo->appendPlainText(line);
}

void TfmFileView::setText(const QString& text) {
    m_Memo->setPlainText(text);
}

QString TfmFileView::text() const {
    return m_Memo->toPlainText();
}
