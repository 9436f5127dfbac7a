#pragma once

#include <QIcon>

// The program icon (drawn, so it needs no image file): the log-in window, the main window and the tray.
class AppIcon {
public:
    static QIcon icon();
};
