#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "FavoritesStore.h"

class QAction;
class QMenu;
class QWidget;

// The favourites of the main window: "Add Favorite" (a mirror of the Functions menu whose check marks
// tell which commands are favourites in the current language) and the Favorites menu (the favourites of
// the current language, in the order they were added). Clicking a favourite runs its Functions-menu
// item; a favourite is enabled and visible exactly when that item is.
class FavoritesMenus : public QObject {
    Q_OBJECT

public:
    // Marks of the generated items (kept in QAction::data()).
    static constexpr int kMirrorTag = 3;
    static constexpr int kFavoriteTag = 4;

    struct Hooks {
        // The current interface language index.
        std::function<int()> language;
        // The Functions-menu item of a name (null when there is none).
        std::function<QAction*(const QString&)> source;
        // Shows a store failure.
        std::function<void(const QString&)> error;
    };

    FavoritesMenus(TDMData& data, QMenu* functionsMenu, QMenu* addFavoritesMenu, QMenu* favoritesMenu, Hooks hooks,
                   QObject* parent = nullptr);

    // Rebuilds the mirror of the Functions menu with its current captions.
    void AddFavorites();
    // Rebuilds the Favorites menu from the table and checks the mirror items of its commands.
    void AddFavoritesFromDB(bool AllSelectUnCheck);
    void AddFavoritesMenuClick(QAction* item);
    void AddFavoritesSubMenuClick(QAction* item);
    void AddReadyFavoritesMenuClick(QAction* item);
    // StateType 1: enabled, 2: visible, for every favourite of MenuItem's name.
    void ChangeStateReadyFavoritesMenu(const QString& name, int StateType, bool State);
    // Every favourite takes the enabled and visible state of its Functions-menu item.
    void copySourceStates();
    void Removeallfavourites1Click(QWidget* parent);

    const QString& parentCaption() const { return m_parentCaption; }

private:
    void toggle(QAction* item, const QString& caption);

    FavoritesStore m_store;
    QMenu* m_functions;
    QMenu* m_addFavorites;
    QMenu* m_favorites;
    Hooks m_hooks;
    // The caption of the last opened top-level mirror item with a sub-menu.
    QString m_parentCaption;
};
