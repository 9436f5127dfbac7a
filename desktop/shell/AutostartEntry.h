#pragma once

#include <QString>

#include "Result.h"

// The per-user start-up entry of the desktop program (an XDG autostart file).
class AutostartEntry {
public:
    // ~/.config/autostart/tarnwick.desktop (under XDG_CONFIG_HOME).
    static QString fileName();
    // Writes the entry starting the given program with no arguments.
    static Result add(const QString& program);
    static Result remove();
    static bool exists();
};
