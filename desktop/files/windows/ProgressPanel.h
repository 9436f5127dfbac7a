#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress panel of transfers and pastes (PanelProgress), hidden until one runs: the item count,
// the local file (explorer mode: the source), the remote file (explorer mode: the destination), the bar
// and Stop.
class ProgressPanel : public QFrame {
    Q_OBJECT

public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    // Captions by mode: "Local File:" / "Remote File:" in SFTP mode, "Copy From:" / "Copy To:" in
    // explorer mode.
    void retranslate(bool explorer);
    // "Items: " + number + " of " + count.
    void setItems(int number, int count);
    // The bar for a byte count of any size (the bar itself runs 0..10000).
    void setBytes(qint64 done, qint64 total);
    // The bar in percent (local copies).
    void setPercent(int percent);
    qint64 bytesDone() const { return m_done; }
    qint64 bytesTotal() const { return m_total; }

    QLabel* LFileCount() const { return m_LFileCount; }
    QLabel* LLocalFile() const { return m_LLocalFile; }
    QLabel* LRemoteFile() const { return m_LRemoteFile; }
    QProgressBar* ProgressCopy() const { return m_ProgressCopy; }
    QPushButton* BStop() const { return m_BStop; }

signals:
    void stopClicked();

private:
    QLabel* m_LFileCount;
    QLabel* m_LLocalCaption;
    QLabel* m_LLocalFile;
    QLabel* m_LRemoteCaption;
    QLabel* m_LRemoteFile;
    QProgressBar* m_ProgressCopy;
    QPushButton* m_BStop;
    int m_number = 0;
    int m_count = 0;
    qint64 m_done = 0;
    qint64 m_total = 0;
};
