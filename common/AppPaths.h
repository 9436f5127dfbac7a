#pragma once

#include <QString>

// Where the program keeps its files (database, host keys, reference lists, scanner files).
class AppPaths {
public:
    // The data folder with a trailing "/": $TARNWICK_HOME if set; else the executable's folder when it is
    // writable (portable use); else $XDG_DATA_HOME/Tarnwick/. The folder is created when missing.
    static QString dataFolder();

    // The same rule for a given environment value and executable folder (for tests).
    static QString dataFolderFor(const QString& homeVariable, const QString& executableFolder);
};
