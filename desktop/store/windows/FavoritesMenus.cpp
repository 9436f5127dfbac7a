#include "FavoritesMenus.h"

#include <QAction>
#include <QMenu>

#include "Dialogs.h"

namespace {

QString plain(const QString& caption) {
    return QString(caption).remove(QLatin1Char('&'));
}

bool tagged(const QAction* a, int tag) {
    return a->data().toInt() == tag;
}

}  // namespace

FavoritesMenus::FavoritesMenus(TDMData& data, QMenu* functionsMenu, QMenu* addFavoritesMenu, QMenu* favoritesMenu,
                               Hooks hooks, QObject* parent)
    : QObject(parent),
      m_store(data),
      m_functions(functionsMenu),
      m_addFavorites(addFavoritesMenu),
      m_favorites(favoritesMenu),
      m_hooks(std::move(hooks)) {}

void FavoritesMenus::AddFavorites() {
    const QList<QAction*> old = m_addFavorites->actions();
    for (auto it = old.crbegin(); it != old.crend(); ++it) {
        if (tagged(*it, kMirrorTag)) {
            m_addFavorites->removeAction(*it);
            if (QMenu* sub = (*it)->menu()) {
                sub->deleteLater();
            } else {
                (*it)->deleteLater();
            }
        }
    }
    for (QAction* source : m_functions->actions()) {
        if (source->isSeparator()) {
            m_addFavorites->addSeparator()->setData(kMirrorTag);
            continue;
        }
        if (QMenu* sourceMenu = source->menu()) {
            auto* mirror = new QMenu(m_addFavorites);
            mirror->setObjectName(source->objectName());
            mirror->setTitle(source->text());
            QAction* item = mirror->menuAction();
            item->setObjectName(source->objectName());
            item->setData(kMirrorTag);
            // Opening the sub-menu is the click of its top-level item.
            connect(mirror, &QMenu::aboutToShow, this, [this, item] { AddFavoritesMenuClick(item); });
            for (QAction* sub : sourceMenu->actions()) {
                if (sub->isSeparator()) {
                    mirror->addSeparator()->setData(kMirrorTag);
                    continue;
                }
                auto* subMirror = new QAction(sub->text(), mirror);
                subMirror->setObjectName(sub->objectName());
                subMirror->setData(kMirrorTag);
                subMirror->setCheckable(true);
                connect(subMirror, &QAction::triggered, this, [this, subMirror] { AddFavoritesSubMenuClick(subMirror); });
                mirror->addAction(subMirror);
            }
            m_addFavorites->addMenu(mirror);
            continue;
        }
        auto* mirror = new QAction(source->text(), m_addFavorites);
        mirror->setObjectName(source->objectName());
        mirror->setData(kMirrorTag);
        mirror->setCheckable(true);
        connect(mirror, &QAction::triggered, this, [this, mirror] { AddFavoritesMenuClick(mirror); });
        m_addFavorites->addAction(mirror);
    }
}

void FavoritesMenus::AddFavoritesFromDB(bool AllSelectUnCheck) {
    QList<QAction*> mirrors;
    for (QAction* top : m_addFavorites->actions()) {
        if (!tagged(top, kMirrorTag)) {
            continue;
        }
        mirrors << top;
        if (QMenu* sub = top->menu()) {
            for (QAction* item : sub->actions()) {
                if (tagged(item, kMirrorTag)) {
                    mirrors << item;
                }
            }
        }
    }
    if (AllSelectUnCheck) {
        for (QAction* m : mirrors) {
            m->setChecked(false);
        }
    }
    const QList<QAction*> old = m_favorites->actions();
    for (auto it = old.crbegin(); it != old.crend(); ++it) {
        if (tagged(*it, kFavoriteTag)) {
            m_favorites->removeAction(*it);
            (*it)->deleteLater();
        }
    }
    QList<FavoritesStore::Favorite> list;
    const Result r = m_store.list(m_hooks.language ? m_hooks.language() : 0, list);
    if (!r) {
        if (m_hooks.error) {
            m_hooks.error(r.error());
        }
        return;
    }
    for (const FavoritesStore::Favorite& f : list) {
        auto* item = new QAction(f.caption, m_favorites);
        item->setObjectName(f.name);
        item->setData(kFavoriteTag);
        connect(item, &QAction::triggered, this, [this, item] { AddReadyFavoritesMenuClick(item); });
        m_favorites->addAction(item);
        for (QAction* m : mirrors) {
            if (m->objectName() == f.name && m->isCheckable()) {
                m->setChecked(true);
            }
        }
    }
    copySourceStates();
}

void FavoritesMenus::toggle(QAction* item, const QString& caption) {
    const int language = m_hooks.language ? m_hooks.language() : 0;
    // The click has already moved the check mark: checked now means it was not a favourite.
    const Result r = item->isChecked() ? m_store.add(language, item->objectName(), caption)
                                       : m_store.remove(language, item->objectName());
    if (!r && m_hooks.error) {
        m_hooks.error(r.error());
    }
    AddFavoritesFromDB(false);
}

void FavoritesMenus::AddFavoritesMenuClick(QAction* item) {
    if (item->menu()) {
        m_parentCaption = plain(item->text());
        return;
    }
    m_parentCaption.clear();
    toggle(item, plain(item->text()));
}

void FavoritesMenus::AddFavoritesSubMenuClick(QAction* item) {
    if (item->menu()) {
        return;
    }
    const QString caption = m_parentCaption.trimmed().isEmpty()
                                ? plain(item->text())
                                : m_parentCaption + QStringLiteral(" - ") + plain(item->text());
    toggle(item, caption);
}

void FavoritesMenus::AddReadyFavoritesMenuClick(QAction* item) {
    QAction* source = m_hooks.source ? m_hooks.source(item->objectName()) : nullptr;
    // A name with no such command (an imported favourite of another version) does nothing.
    if (source && !source->menu()) {
        source->trigger();
    }
}

void FavoritesMenus::ChangeStateReadyFavoritesMenu(const QString& name, int StateType, bool State) {
    for (QAction* item : m_favorites->actions()) {
        if (!tagged(item, kFavoriteTag) || item->objectName() != name) {
            continue;
        }
        if (StateType == 1) {
            item->setEnabled(State);
        } else if (StateType == 2) {
            item->setVisible(State);
        }
    }
}

void FavoritesMenus::copySourceStates() {
    if (!m_hooks.source) {
        return;
    }
    for (QAction* item : m_favorites->actions()) {
        if (!tagged(item, kFavoriteTag)) {
            continue;
        }
        if (QAction* source = m_hooks.source(item->objectName())) {
            ChangeStateReadyFavoritesMenu(item->objectName(), 1, source->isEnabled());
            ChangeStateReadyFavoritesMenu(item->objectName(), 2, source->isVisible());
        }
    }
}

void FavoritesMenus::Removeallfavourites1Click(QWidget* parent) {
    if (!Dialogs::question(parent, tr("Delete all favorites?") + QStringLiteral("\n\r") + Dialogs::areYouSureText(),
                           Dialogs::Kind::Warning)) {
        return;
    }
    const Result r = m_store.removeAll();
    if (!r && m_hooks.error) {
        m_hooks.error(r.error());
    }
    AddFavoritesFromDB(true);
}
