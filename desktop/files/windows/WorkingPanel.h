#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The working panel (PanelProperties) shown over the window while deletes, properties and searches
// run: "...WORKING..." and Stop. Showing it clears the stop flag (BeginPropertiesDialog); Stop sets the
// flag and hides the panel.
class WorkingPanel : public QFrame {
    Q_OBJECT

public:
    explicit WorkingPanel(QWidget* parent = nullptr);

    void begin();
    void end() { hide(); }
    bool stopRequested() const { return m_stop; }
    void retranslate();

signals:
    void stopClicked();

private:
    QLabel* m_LWorking;
    QPushButton* m_BStopProperties;
    bool m_stop = false;
};
