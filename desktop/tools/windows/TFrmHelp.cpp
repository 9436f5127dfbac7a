#include "TFrmHelp.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

TFrmHelp::TFrmHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmHelp"));
    setWindowTitle(QStringLiteral("Help"));
    resize(520, 420);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("RichHelp"));
    m_text->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
}

void TFrmHelp::showEvent(QShowEvent* event) {
    m_text->clear();
    QTextCursor cursor(m_text->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.setCharFormat(bold);
    cursor.insertText(QStringLiteral("Port Scan Manual"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral(" "));
    QTextCharFormat body;
    body.setFontPointSize(12);
    const char* const lines[] = {"Host is the system that will be scanned.",
                                 "It can be specified as Hostname, IP or IP range.",
                                 "Example Hostname: www.example.com",
                                 "Example IP: 192.168.1.1",
                                 "Example IP range: 192.168.1.1-15",
                                 "Maximum 255 hosts can be scanned at once.",
                                 "",
                                 "Known ports: The most common TCP ports.",
                                 "From port, to port: scan range of ports.",
                                 "Port list: Port separated with comma",
                                 "Example port list: 22,80,21,3389,1500",
                                 "Scan known ports: Scan the most common TCP ports."};
    for (const char* line : lines) {
        cursor.insertBlock(QTextBlockFormat(), body);
        cursor.insertText(QString::fromUtf8(line), body);
    }
    m_text->moveCursor(QTextCursor::Start);
    QDialog::showEvent(event);
}
