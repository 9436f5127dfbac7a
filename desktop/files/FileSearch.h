#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <functional>

#include "FileRow.h"

// One search result: the item's name, the folder that holds it (ending in "/") and its kind (file or
// folder; a bookmark's stored kind).
struct SearchHit {
    QString name;
    QString folder;
    ItemKind kind = ItemKind::File;
};

// What Properties counts: files, folders and the bytes of the files.
struct PropertyCounts {
    qint64 files = 0;
    qint64 folders = 0;
    qint64 bytes = 0;
};

// The search pattern: a name and a pattern are compared lower-cased (every alphabet, not only A to Z).
// Without "*" the name must equal the pattern. A pattern starting with "*" matches a name that contains
// the text between the first two "*" anywhere, or that contains the rest after the first "*" (further
// "*" taken literally) starting at its second character or later; empty texts are never found, so "*"
// and "**" match nothing. A "*" further in matches names starting with the text before it; whatever
// follows that "*" is ignored. "?" and "." are ordinary characters.
class SearchPattern {
public:
    explicit SearchPattern(const QString& pattern);
    bool matches(const QString& name) const;

private:
    enum class Mode { Exact, Star, Prefix };
    Mode m_mode = Mode::Exact;
    QString m_text;     // Exact: the pattern; Prefix: the leading text; Star: the text between two "*"
    QString m_rest;     // Star: everything after the first "*"
};

// The local and remote walks of Search and Properties, without windows; they run off the UI thread.
class FileSearch {
public:
    using Sink = std::function<void(const SearchHit&)>;

    static bool MatchesSearchPattern(const QString& name, const QString& pattern) {
        return SearchPattern(pattern).matches(name);
    }

    // The folder's entries depth first in the order the system gives them: a matching entry is added
    // with the folder (plus "/"), and every sub-folder is searched as soon as it is met. Symbolic links
    // are reported but never entered, and the walk keeps its own stack, so link loops and very deep trees
    // end. False when stopped.
    static bool SearchLocalFolder(const QString& folder, const SearchPattern& pattern, const std::atomic_bool& stop,
                                  const Sink& add);
    // The search of a pane's rows (list order; the parent entry skipped): matching rows are added with
    // rootDir (ending in "/"), and with subDirs every folder row is searched inside. False when stopped.
    static bool searchLocalRows(const QString& rootDir, const QList<FileRow>& rows, const SearchPattern& pattern,
                                bool subDirs, const std::atomic_bool& stop, const Sink& add);

    // Every sub-folder at any depth adds a folder, every file a file and its size (links count as files,
    // with the size of the file they name). False when stopped.
    static bool CountLocalFolder(const QString& folder, const std::atomic_bool& stop, PropertyCounts& counts);
    // The counts of Properties for the selected rows of the local pane in rootDir: a file counts itself;
    // a folder counts what it holds, and itself too when more than one row is selected. False when stopped.
    static bool countLocalRows(const QString& rootDir, const QList<FileRow>& rows, const std::atomic_bool& stop,
                               PropertyCounts& counts);
    // The size of a local file as reading it would give (0 when it cannot be opened).
    static qint64 localFileSize(const QString& path);
};

Q_DECLARE_METATYPE(SearchHit)
Q_DECLARE_METATYPE(PropertyCounts)
