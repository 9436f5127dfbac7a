#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the password of a backup that does not open with the database password. The text is not kept.
class TFrmBackupPassword : public QDialog {
    Q_OBJECT

public:
    explicit TFrmBackupPassword(const QString& fileName, QWidget* parent = nullptr);
    QString password() const;

private:
    QLineEdit* m_EdPassword;
};
