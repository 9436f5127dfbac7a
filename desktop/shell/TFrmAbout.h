#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: title, version, author, the maker's e-mail and web addresses, and the file list.
class TFrmAbout : public QDialog {
    Q_OBJECT

public:
    // Called from the main window: title "Tarnwick", the file list offered. The file manager passes its
    // own title and hides the file list (isExplorer).
    explicit TFrmAbout(const QString& dataFolder, bool isExplorer = false, const QString& title = QString(),
                       QWidget* parent = nullptr);

    // Creates the box for the owner, shows it modally through the dialogs service and frees it.
    static void About(QWidget* owner, const QString& dataFolder, bool isExplorer = false,
                      const QString& title = QString());

    // "Tarnwick: File list": the data folder's "FileList.txt" in a read-only viewer.
    void showFileList();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void linkActivated(const QString& link);

    QString m_dataFolder;
    QLabel* m_LTitle;
    QLabel* m_LVersion;
    QLabel* m_LAuthor;
    QLabel* m_LEmail;
    QLabel* m_LWeb;
    QLabel* m_LFileList;
    QPushButton* m_BOK;
};
