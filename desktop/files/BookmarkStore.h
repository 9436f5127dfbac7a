#pragma once

#include <QList>
#include <QString>

#include "FileRow.h"
#include "Result.h"

class TDMData;

// A bookmarked item: the pane (1 local, 2 remote), its kind, its name and the folder that holds it
// (ending in "/"). A remote bookmark is not tied to a host.
struct Bookmark {
    int FOCUSEDVIEW = 1;
    int TYPEBOOK = 0;
    QString BOOK;
    QString PATH;
};

// The bookmarks table of the local store.
class BookmarkStore {
public:
    explicit BookmarkStore(TDMData& data);

    // Adds the bookmarks in order; an identical row is deleted first, so adding twice leaves one row.
    Result add(const QList<Bookmark>& bookmarks);
    // The bookmarks of one pane, by kind and name.
    Result list(int focusedView, QList<Bookmark>& out);
    Result remove(const Bookmark& bookmark);
    // Every bookmark of both panes.
    Result removeAll();

private:
    TDMData& m_data;
};
