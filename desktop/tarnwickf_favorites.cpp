// The favourites: "Add Favorite" (the mirror of the Functions menu), the Favorites menu (tool button arrow
// and double click on the grid) and "Remove all favorites".
#include <QAction>
#include <QCursor>
#include <QMenu>

#include "Dialogs.h"
#include "FavoritesMenus.h"
#include "tarnwickf.h"

void TFormTarnwick::wireFavorites() {
    FavoritesMenus::Hooks hooks;
    hooks.language = [this] { return m_lang; };
    hooks.source = [this](const QString& name) -> QAction* {
        // Only the items of the Functions menu are commands a favourite may run.
        QAction* a = action(name);
        QMenu* functions = menu(QStringLiteral("FunctionsMenu"));
        if (!a) {
            return nullptr;
        }
        for (QAction* top : functions->actions()) {
            if (top == a || (top->menu() && top->menu()->actions().contains(a))) {
                return a;
            }
        }
        return nullptr;
    };
    hooks.error = [this](const QString& text) { Dialogs::error(this, text); };
    QMenu* favorites = menu(QStringLiteral("FavoritesMenu"));
    m_favorites = new FavoritesMenus(m_data, menu(QStringLiteral("FunctionsMenu")),
                                     menu(QStringLiteral("AddFavoritesMenu")), favorites, std::move(hooks), this);
    // FavoritesMenuPopup: the Functions menu's pop-up logic, whose states the favourites copy.
    connect(favorites, &QMenu::aboutToShow, this, &TFormTarnwick::updateFunctionsMenu);
    connect(action(QStringLiteral("tbtnFavorites")), &QAction::triggered, this,
            [this] { menu(QStringLiteral("AddFavoritesMenu"))->popup(QCursor::pos()); });
    connect(action(QStringLiteral("Removeallfavourites1")), &QAction::triggered, this,
            [this] { m_favorites->Removeallfavourites1Click(this); });
    setFeatureReady(QStringLiteral("tbtnFavorites"), true);
    setFeatureReady(QStringLiteral("Removeallfavourites1"), true);
}

void TFormTarnwick::refreshFavorites() {
    if (m_favorites) {
        m_favorites->AddFavorites();
        m_favorites->AddFavoritesFromDB(false);
    }
}
