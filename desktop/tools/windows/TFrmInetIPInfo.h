#pragma once

#include <QDialog>
#include <QList>

class InetIpInfo;
class QLabel;
class QLineEdit;

// Internet IP information: nine read-only fields filled from the IP-information service. The window opens
// at once with the fields empty and fills them when the answer arrives; a failure leaves them empty
// without a word.
class TFrmInetIPInfo : public QDialog {
    Q_OBJECT

public:
    explicit TFrmInetIPInfo(QWidget* parent = nullptr);

    // InetIPInfo1: creates the window, shows it modally through the dialogs service and frees it.
    static void InetIPInfo1Click(QWidget* owner);

    // True once the answer (or the failure) arrived.
    bool answered() const { return m_answered; }

signals:
    void filled();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    InetIpInfo* m_info;
    QLabel* m_header;
    QList<QLabel*> m_labels;
    QList<QLineEdit*> m_edits;
    bool m_answered = false;
};
