#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

// The visual styles: the system look plus named colour schemes drawn with the Fusion style.
class Styles {
public:
    // The name of the system look.
    static QString systemName();
    // Every style name offered to the user, the system look first.
    static QStringList names();
    static bool exists(const QString& name);
    // Switches every window of the program to the named style; false (nothing changed) for an unknown name.
    static bool apply(const QString& name);
    // The style in use.
    static QString current();
    // The colour scheme of a named style (the application's standard palette for the system look).
    static QPalette palette(const QString& name);
};
