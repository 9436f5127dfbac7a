#pragma once

#include <QDialog>

class QTextEdit;

// The port scanner's manual: read-only rich text, written when the window shows.
class TFrmHelp : public QDialog {
    Q_OBJECT

public:
    explicit TFrmHelp(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextEdit* m_text;
};
