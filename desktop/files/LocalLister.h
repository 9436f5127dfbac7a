#pragma once

#include <QString>

#include <optional>

#include "FileRow.h"

// Lists a local folder into pane rows: every entry, hidden ones too, without "."; the parent entry ".."
// except at the root "/". Rows come sorted in display order, without their dates: turning a file time into
// local time costs more than listing, so the pane reads the dates of the rows in view (as it does their
// icons). Safe to run on any thread.
class LocalLister {
public:
    // The folder as the pane names it: trimmed, one trailing "/" removed (the root stays "/"), made
    // absolute and clean. Empty for an empty path.
    static QString normalise(const QString& path);
    // nullopt when the folder does not exist.
    static std::optional<FileListing> list(const QString& path);
};
