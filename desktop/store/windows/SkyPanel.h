#pragma once

#include <QFrame>

// The sky-blue panel that fills the borderless credential dialogs.
class SkyPanel : public QFrame {
    Q_OBJECT

public:
    explicit SkyPanel(QWidget* parent = nullptr);
};
