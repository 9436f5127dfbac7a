#pragma once

#include <QList>
#include <QWidget>

#include "PortScanner.h"

class QAction;
class QMenu;
class QTextEdit;

// The result pane (PanelRichResult): the read-only rich text RichResult, where open ports are written in
// red and bold, and its pop-up menu PopupRichResult (save, clear, table view).
class ScanResultPane : public QWidget {
    Q_OBJECT

public:
    explicit ScanResultPane(QWidget* parent = nullptr);

    void addLines(const QList<ScanLine>& lines);
    void clear();
    QString text() const;
    QTextEdit* edit() const { return m_RichResult; }
    // "Show talbe view result" is offered only while the table of open ports has rows.
    void setTableViewAvailable(bool available);

signals:
    void saveRequested();
    void tableViewRequested();

private:
    QTextEdit* m_RichResult;
    QMenu* m_PopupRichResult;
    QAction* m_Browse1;
    bool m_hasLines = false;
};
