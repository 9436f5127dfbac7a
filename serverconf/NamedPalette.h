#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

class QApplication;

// The programs' visual styles: Qt's Fusion style with a named colour palette.
class NamedPalette {
public:
    static QStringList names();
    // The palette of a named style; the standard Fusion palette for an unknown name.
    static QPalette palette(const QString& name);
    // Puts the application into the Fusion style with that palette; false for an unknown name.
    static bool apply(const QString& name);
};
