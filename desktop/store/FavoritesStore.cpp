#include "FavoritesStore.h"

#include "SqlStatement.h"
#include "StoreSql.h"
#include "TDMData.h"

namespace {

Result openDb(TDMData& data, SqlDatabase*& out) {
    out = &data.ABSDatabase1();
    if (!out->isOpen()) {
        return data.ReopenDatabase();
    }
    return Result::success();
}

}  // namespace

FavoritesStore::FavoritesStore(TDMData& data) : m_data(data) {}

Result FavoritesStore::list(int language, QList<Favorite>& out) {
    out.clear();
    SqlDatabase* db = nullptr;
    Result r = openDb(m_data, db);
    if (!r) {
        return r;
    }
    SqlStatement q(*db, StoreSql::SelFavorite);
    r = q.bind(QStringLiteral("MENULANGUAGE"), language);
    if (!r) {
        return r;
    }
    while (q.next()) {
        out.append({int(q.value(QStringLiteral("MENULANGUAGE")).toLongLong()),
                    q.value(QStringLiteral("MENUNAME")).toString(), q.value(QStringLiteral("MENUCAPTION")).toString()});
    }
    return q.status();
}

Result FavoritesStore::add(int language, const QString& name, const QString& caption) {
    SqlDatabase* db = nullptr;
    Result r = openDb(m_data, db);
    if (!r) {
        return r;
    }
    SqlStatement q(*db, StoreSql::InsFavorite);
    r = q.bind(QStringLiteral("MENULANGUAGE"), language);
    if (r) {
        r = q.bind(QStringLiteral("MENUNAME"), name);
    }
    if (r) {
        r = q.bind(QStringLiteral("MENUCAPTION"), caption);
    }
    return r ? q.exec() : r;
}

Result FavoritesStore::remove(int language, const QString& name) {
    SqlDatabase* db = nullptr;
    Result r = openDb(m_data, db);
    if (!r) {
        return r;
    }
    SqlStatement q(*db, StoreSql::DelFavorite);
    r = q.bind(QStringLiteral("MENULANGUAGE"), language);
    if (r) {
        r = q.bind(QStringLiteral("MENUNAME"), name);
    }
    return r ? q.exec() : r;
}

Result FavoritesStore::removeAll() {
    SqlDatabase* db = nullptr;
    Result r = openDb(m_data, db);
    return r ? db->exec(StoreSql::DelAllFavorite) : r;
}
