#pragma once

#include <QList>
#include <QString>

#include "Result.h"

class TDMData;

// The favourites of the main window's Functions menu, one list per interface language, in the order in
// which they were added (IDSORT).
class FavoritesStore {
public:
    struct Favorite {
        int language = 0;
        QString name;     // objectName of the Functions-menu item
        QString caption;  // caption shown in the Favorites menu
    };

    explicit FavoritesStore(TDMData& data);

    // The favourites of one language, in IDSORT order.
    Result list(int language, QList<Favorite>& out);
    Result add(int language, const QString& name, const QString& caption);
    Result remove(int language, const QString& name);
    // Every favourite of every language.
    Result removeAll();

private:
    TDMData& m_data;
};
