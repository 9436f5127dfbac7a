#pragma once

#include <QString>

#include "Result.h"

// The two settings the configurator edits in TarnwickServer.ini: [DATABASEPATH] PATH and [SERVER] DSPORT.
struct ServerIniFields {
    QString databasePath;
    int port = 0;

    // Reads the file (a missing file reads as empty); missing values, and a port that is not a number, give the
    // defaults. Fails only when the file exists but cannot be read; `out` then holds the defaults.
    static Result read(const QString& fileName, ServerIniFields& out);
    // Writes both values into the file, creating the file and its sections when missing and keeping every other
    // line of it.
    Result write(const QString& fileName) const;
};
