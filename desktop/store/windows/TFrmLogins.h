#pragma once

#include <QDialog>

#include "TunnelRecord.h"

class LoginsModel;
class LoginsDelegate;
class QLabel;
class QPushButton;
class QTableView;
class TunnelStore;

// The "Passwords" window: the extra logins of one tunnel in an editable grid. A row is stored when the
// user leaves it, and every changed row when the window closes.
class TFrmLogins : public QDialog {
    Q_OBJECT

public:
    TFrmLogins(TunnelStore& store, const TunnelRecord& tunnel, QWidget* parent = nullptr);

    LoginsModel& model() { return *m_model; }
    // Takes over what is typed in an open cell editor.
    void commitEditor();

public slots:
    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void onDelete();
    void onDeleteAll();
    void showFailure(const QString& error);

    TunnelStore& m_store;
    LoginsModel* m_model;
    LoginsDelegate* m_delegate;
    QLabel* m_STTunelName;
    QTableView* m_DBTLoginns;
    QPushButton* m_BDel;
    QPushButton* m_BDelAll;
};
