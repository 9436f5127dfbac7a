#pragma once

#include <QToolButton>

class QLineEdit;

// A small button beside a masked password edit: while the mouse button is held down on it the password
// is shown in plain text; on release it is masked again.
class RevealButton : public QToolButton {
    Q_OBJECT

public:
    RevealButton(QLineEdit* edit, QWidget* parent = nullptr);

    // Makes an edit a password edit masked with "*".
    static void mask(QLineEdit* edit);

private:
    QLineEdit* m_edit;
};
