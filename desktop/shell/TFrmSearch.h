#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The small search dialog (shared with the file manager's search): a title, a column label, the text
// and OK / Cancel. The caller fills the labels.
class TFrmSearch : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSearch(QWidget* parent = nullptr);

    QLabel* LSearch() const { return m_LSearch; }
    QLabel* LColumn() const { return m_LColumn; }
    QLineEdit* EdSearch() const { return m_EdSearch; }
    QCheckBox* CBSubDir() const { return m_CBSubDir; }
    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_LSearch;
    QLabel* m_LColumn;
    QLineEdit* m_EdSearch;
    QPushButton* m_BOK;
    QPushButton* m_BCancel;
    QCheckBox* m_CBSubDir;
};
