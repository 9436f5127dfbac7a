#include "ScanResultPane.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

ScanResultPane::ScanResultPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelRichResult"));
    m_RichResult = new QTextEdit(this);
    m_RichResult->setObjectName(QStringLiteral("RichResult"));
    m_RichResult->setReadOnly(true);
    m_RichResult->setAcceptRichText(false);
    m_RichResult->setLineWrapMode(QTextEdit::NoWrap);
    m_RichResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_RichResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_RichResult->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_RichResult);

    m_PopupRichResult = new QMenu(this);
    m_PopupRichResult->setObjectName(QStringLiteral("PopupRichResult"));
    QAction* save = m_PopupRichResult->addAction(QStringLiteral("Save scan result"));
    save->setObjectName(QStringLiteral("SaveScanResult1"));
    QAction* clearAction = m_PopupRichResult->addAction(QStringLiteral("Clear scan result"));
    clearAction->setObjectName(QStringLiteral("Clearscanresult1"));
    m_Browse1 = m_PopupRichResult->addAction(QStringLiteral("Show talbe view result"));
    m_Browse1->setObjectName(QStringLiteral("Browse1"));
    m_Browse1->setVisible(false);
    connect(save, &QAction::triggered, this, &ScanResultPane::saveRequested);
    connect(clearAction, &QAction::triggered, this, &ScanResultPane::clear);
    connect(m_Browse1, &QAction::triggered, this, &ScanResultPane::tableViewRequested);
    connect(m_RichResult, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_PopupRichResult->popup(m_RichResult->viewport()->mapToGlobal(pos)); });
}

void ScanResultPane::addLines(const QList<ScanLine>& lines) {
    if (lines.isEmpty()) {
        return;
    }
    QScrollBar* bar = m_RichResult->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(m_RichResult->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    QTextCharFormat plain;
    QTextCharFormat open;
    open.setForeground(Qt::red);
    open.setFontWeight(QFont::Bold);
    // The document starts with one empty block: the first line goes there.
    bool first = !m_hasLines;
    m_hasLines = true;
    for (const ScanLine& line : lines) {
        if (!first) {
            cursor.insertBlock(QTextBlockFormat(), plain);
        }
        first = false;
        cursor.setCharFormat(line.open ? open : plain);
        cursor.insertText(line.text);
    }
    cursor.endEditBlock();
    if (atEnd) {
        bar->setValue(bar->maximum());
    }
}

void ScanResultPane::clear() {
    m_RichResult->clear();
    m_hasLines = false;
}

QString ScanResultPane::text() const {
    return m_RichResult->toPlainText();
}

void ScanResultPane::setTableViewAvailable(bool available) {
    m_Browse1->setVisible(available);
}
