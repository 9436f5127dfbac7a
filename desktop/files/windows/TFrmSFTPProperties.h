#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFrmSFTP;

// What the properties dialog shows: filled by the Properties action.
struct PropertiesInfo {
    int lang = 0;
    int focusedView = 1;  // 1 local, 2 remote
    int selCount = 1;     // selected rows, counted up to 2
    int imageIndex = 0;   // kind of the last selected row: 0 file, 1 folder
    QString name;         // that row's name
    QString localPath;    // its full local path (local pane)
    QString fileIme;      // its name (local pane) or its full remote path (remote pane)
    QString rights;       // its nine permission letters
    QString modified;     // its date text (remote pane)
    QString caption;
    QString text;         // the name and type lines and the summary
};

// The properties dialog (not modal; one per Properties action; closing hides it). For one local item it
// shows the dates and the owner/group/other read, write and execute boxes, which Apply or OK set on the
// item (chmod) before the file manager lists its folder again. For one remote item it shows the
// modification date and the rights with their octal digits, read only, and offers OK alone.
class TFrmSFTPProperties : public QDialog {
    Q_OBJECT

public:
    TFrmSFTPProperties(TFrmSFTP& owner, const PropertiesInfo& info);

    const PropertiesInfo& info() const { return m_info; }
    bool IsApply() const { return m_isApply; }

    void FormShow();
    void IsApplyClick();
    void BApplyClick();
    void BOKClick();
    void BCancelClick();
    // Sets the ticked rights on the local item (only after a box was clicked); a refusal shows the
    // system's text. The file manager then lists its local folder again with the item selected.
    void ApplyChanges();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void setRights(const QString& letters);
    QString rightsFromBoxes() const;
    void updateOctal();

    QPointer<TFrmSFTP> m_owner;
    PropertiesInfo m_info;
    bool m_isApply = false;

    QPlainTextEdit* m_MemoSize;
    QFrame* m_PanelDates;
    QLabel* m_createdLabel;
    QLabel* m_modifiedLabel;
    QLabel* m_accessedLabel;
    QLabel* m_LCreated;
    QLabel* m_LModified;
    QLabel* m_LAccessed;
    QLabel* m_ImageIcon;
    QFrame* m_PanelRights;
    QLabel* m_rowLabels[3];
    QCheckBox* m_boxes[9];
    QLabel* m_octalLabel;
    QLabel* m_LOctal;
    QPushButton* m_BOK;
    QPushButton* m_BCancel;
    QPushButton* m_BApply;
};
