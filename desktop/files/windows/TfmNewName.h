#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The name dialog of new folders and renames: a label, the name edit (focused when shown), OK (the
// default) and Cancel. Its user sets the caption, the label and the starting text.
class TfmNewName : public QDialog {
    Q_OBJECT

public:
    explicit TfmNewName(QWidget* parent = nullptr);

    QLabel* lbCaption() const { return m_lbCaption; }
    QLineEdit* edNewName() const { return m_edNewName; }
    void setLabel(const QString& text);
    void setName(const QString& text);
    QString name() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_lbCaption;
    QLineEdit* m_edNewName;
    QPushButton* m_btOk;
    QPushButton* m_btCancel;
};
