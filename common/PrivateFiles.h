#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

#include "Result.h"

// Everything the programs write is private to the user who runs them: folders 0700, files 0600.
class PrivateFiles {
public:
    static constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    static constexpr QFileDevice::Permissions kFolder =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

    // Sets the process's file-creation mask so that every file and folder it creates from now on
    // (including those of libraries: SQLite, libssh, QSettings) has no group or other permissions.
    static void restrictProcess();

    // Creates the folder (and missing parents) and makes it 0700.
    static Result makeFolder(const QString& folder);
    // Makes an existing file 0600.
    static Result makeFile(const QString& file);
    // Creates an empty 0600 file; fails when it already exists.
    static Result createEmpty(const QString& file);

    // One path whose mode was not private.
    struct Repaired {
        QString path;
        QString oldMode;  // e.g. "0644"
        bool changed = false;  // false: the mode could not be changed
    };

    // Repairs the modes of what a program keeps in its folder: the folder becomes 0700, every regular
    // file in it without an execute bit 0600, and each named subfolder with everything in it as well.
    // Program files (with an execute bit) and symbolic links are left alone. Lists every path it met
    // with a mode that was not private.
    static QList<Repaired> repair(const QString& folder, const QStringList& subfolders = {});
    // The same for one file, when it exists.
    static QList<Repaired> repairFile(const QString& file);

    // "0644" for the permission bits of a path.
    static QString modeText(const QString& path);
};
