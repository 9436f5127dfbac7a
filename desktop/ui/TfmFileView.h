#pragma once

#include <QDialog>

class QPlainTextEdit;

// The program-wide read-only text window: the output window of the network tools and the file manager's
// viewer and log. Every user sets its caption, its colours and its text. One read-only text area `Memo`
// with both scroll bars; Esc closes the window.
class TfmFileView : public QDialog {
    Q_OBJECT

public:
    explicit TfmFileView(QWidget* parent = nullptr);
    ~TfmFileView() override;

    // The program's instance (fmFileView): the one the program start creates, or the first one made.
    // When none exists yet, one is made that lives until the program ends.
    static TfmFileView* fmFileView();

    QPlainTextEdit* Memo() const { return m_Memo; }
    // White text on black (tools' output, the log) or black text on white (a viewed file).
    void setWhiteOnBlack(bool whiteOnBlack);
    void clear();
    void appendLine(const QString& line);
    void setText(const QString& text);
    QString text() const;

private:
    QPlainTextEdit* m_Memo;
};
