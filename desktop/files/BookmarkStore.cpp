#include "BookmarkStore.h"

#include "FileSql.h"
#include "FileStoreSql.h"
#include "SqlDatabase.h"
#include "SqlStatement.h"

namespace {

FileStoreSql::Values values(const Bookmark& b) {
    return {{QStringLiteral("FOCUSEDVIEW"), b.FOCUSEDVIEW},
            {QStringLiteral("TYPEBOOK"), b.TYPEBOOK},
            {QStringLiteral("BOOK"), b.BOOK},
            {QStringLiteral("PATH"), b.PATH}};
}

}  // namespace

BookmarkStore::BookmarkStore(TDMData& data) : m_data(data) {}

Result BookmarkStore::add(const QList<Bookmark>& bookmarks) {
    SqlDatabase* db = nullptr;
    if (Result r = FileStoreSql::database(m_data, db); !r) {
        return r;
    }
    SqlTransaction tx(*db);
    if (!tx.begun()) {
        return tx.begun();
    }
    for (const Bookmark& b : bookmarks) {
        if (Result r = FileStoreSql::run(*db, FileSql::DelBookmark, values(b)); !r) {
            return r;
        }
        if (Result r = FileStoreSql::run(*db, FileSql::InsBookmark, values(b)); !r) {
            return r;
        }
    }
    return tx.commit();
}

Result BookmarkStore::list(int focusedView, QList<Bookmark>& out) {
    out.clear();
    SqlDatabase* db = nullptr;
    if (Result r = FileStoreSql::database(m_data, db); !r) {
        return r;
    }
    return FileStoreSql::select(*db, FileSql::SelBookmarks, {{QStringLiteral("FOCUSEDVIEW"), focusedView}},
                                [&out](const SqlStatement& q) {
                                    Bookmark b;
                                    b.FOCUSEDVIEW = q.value(QStringLiteral("FOCUSEDVIEW")).toInt();
                                    b.TYPEBOOK = q.value(QStringLiteral("TYPEBOOK")).toInt();
                                    b.BOOK = q.value(QStringLiteral("BOOK")).toString();
                                    b.PATH = q.value(QStringLiteral("PATH")).toString();
                                    out.append(b);
                                });
}

Result BookmarkStore::remove(const Bookmark& bookmark) {
    SqlDatabase* db = nullptr;
    if (Result r = FileStoreSql::database(m_data, db); !r) {
        return r;
    }
    return FileStoreSql::run(*db, FileSql::DelBookmark, values(bookmark));
}

Result BookmarkStore::removeAll() {
    SqlDatabase* db = nullptr;
    if (Result r = FileStoreSql::database(m_data, db); !r) {
        return r;
    }
    return FileStoreSql::run(*db, FileSql::DelAllBookmarks, {});
}
