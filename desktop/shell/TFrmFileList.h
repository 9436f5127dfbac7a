#pragma once

#include <QDialog>

class QPlainTextEdit;

// A read-only viewer of one text file, captioned with the file's name.
class TFrmFileList : public QDialog {
    Q_OBJECT

public:
    explicit TFrmFileList(QWidget* parent = nullptr);
    // Loads the file; false (and the error text) when it cannot be read.
    bool load(const QString& path, QString* error);
    QPlainTextEdit* view() const { return m_view; }

private:
    QPlainTextEdit* m_view;
};
