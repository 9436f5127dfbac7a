#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "FavoritesMenus.h"
#include "ShellFixture.h"
#include "ShellGuiFixture.h"
#include "SqlStatement.h"
#include "tarnwickf.h"

namespace {

class FavoritesTest : public ShellGuiTest {
protected:
    void SetUp() override {
        ShellGuiTest::SetUp();
        ASSERT_TRUE(data->CreateDataBase(true));
        ASSERT_TRUE(data->ReopenDatabase());
        ASSERT_TRUE(ShellFixture::insertSample(data->ABSDatabase1()));
        w = std::make_unique<TFormTarnwick>(*data);
        ASSERT_TRUE(w->create());
    }

    QMenu* addMenu() { return w->menu(QStringLiteral("AddFavoritesMenu")); }
    QMenu* favoritesMenu() { return w->menu(QStringLiteral("FavoritesMenu")); }
    // The mirror item of a Functions-menu item (top level or inside a mirrored sub-menu).
    QAction* mirror(const QString& name) {
        for (QAction* top : addMenu()->actions()) {
            if (top->objectName() == name) {
                return top;
            }
            if (top->menu()) {
                for (QAction* sub : top->menu()->actions()) {
                    if (sub->objectName() == name) {
                        return sub;
                    }
                }
            }
        }
        return nullptr;
    }
    // Opens a mirrored sub-menu (which remembers its caption) and clicks one of its items.
    void clickSub(const QString& menuName, const QString& item) {
        emit mirror(menuName)->menu()->aboutToShow();
        mirror(item)->trigger();
    }
    // The Favorites menu as "name=caption" lines, after its pop-up logic ran.
    QStringList favorites() {
        emit favoritesMenu()->aboutToShow();
        QStringList lines;
        for (QAction* a : favoritesMenu()->actions()) {
            lines << a->objectName() + QLatin1Char('=') + a->text();
        }
        return lines;
    }
    QAction* favorite(const QString& name) {
        for (QAction* a : favoritesMenu()->actions()) {
            if (a->objectName() == name) {
                return a;
            }
        }
        return nullptr;
    }
    int rows() {
        SqlStatement q(data->ABSDatabase1(), QStringLiteral("select count(*) from favorites"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<TFormTarnwick> w;
};

// A click on a mirror item adds its command, a second click removes it; second-level favourites carry
// their sub-menu's caption. The tool button's arrow and a double click on the grid show the favourites.
TEST_F(FavoritesTest, MirrorClicksToggleFavoritesWithTheirCaptions) {
    ASSERT_TRUE(mirror(QStringLiteral("PStart")));
    EXPECT_EQ(mirror(QStringLiteral("PStart"))->text(), QStringLiteral("Start"));
    EXPECT_EQ(mirror(QStringLiteral("PStart"))->data().toInt(), FavoritesMenus::kMirrorTag);
    mirror(QStringLiteral("PStart"))->trigger();
    clickSub(QStringLiteral("SSHHostTools1"), QStringLiteral("PingSSHHost1"));
    clickSub(QStringLiteral("RemoteHostTools1"), QStringLiteral("RDPRemoteHost1"));
    EXPECT_EQ(favorites(), QStringList({"PStart=Start", "PingSSHHost1=SSH Host Tools - Ping",
                                        "RDPRemoteHost1=Remote Host Tools - Remote Desktop"}));
    EXPECT_TRUE(mirror(QStringLiteral("PStart"))->isChecked());
    EXPECT_TRUE(mirror(QStringLiteral("PingSSHHost1"))->isChecked());
    EXPECT_EQ(favorite(QStringLiteral("PStart"))->data().toInt(), FavoritesMenus::kFavoriteTag);

    mirror(QStringLiteral("PStart"))->trigger();
    clickSub(QStringLiteral("SSHHostTools1"), QStringLiteral("PingSSHHost1"));
    EXPECT_EQ(favorites(), QStringList({"RDPRemoteHost1=Remote Host Tools - Remote Desktop"}));
    EXPECT_FALSE(mirror(QStringLiteral("PStart"))->isChecked());
    EXPECT_EQ(rows(), 1);

    EXPECT_EQ(w->action(QStringLiteral("tbtnFavorites"))->menu(), favoritesMenu());
    EXPECT_TRUE(w->action(QStringLiteral("tbtnFavorites"))->isEnabled());
    QSignalSpy opened(favoritesMenu(), &QMenu::aboutToShow);
    emit w->grid()->doubleClicked(w->grid()->model()->index(0, 1));
    EXPECT_EQ(opened.count(), 1);
    favoritesMenu()->hide();
}

// Each language has its own list; the mirror follows the language's captions, and favourites keep the
// captions of the language they were added in.
TEST_F(FavoritesTest, EachLanguageKeepsItsOwnFavorites) {
    mirror(QStringLiteral("PStart"))->trigger();
    w->setLanguage(1);
    EXPECT_EQ(favorites(), QStringList());
    EXPECT_EQ(mirror(QStringLiteral("PStart"))->text(), QStringLiteral("Стартира"));
    EXPECT_FALSE(mirror(QStringLiteral("PStart"))->isChecked());
    clickSub(QStringLiteral("SSHHostTools1"), QStringLiteral("PingSSHHost1"));
    EXPECT_EQ(favorites(), QStringList({"PingSSHHost1=SSH хост-инструменти - Ping"}));

    w->setLanguage(0);
    EXPECT_EQ(favorites(), QStringList({"PStart=Start"}));
    EXPECT_TRUE(mirror(QStringLiteral("PStart"))->isChecked());
    EXPECT_FALSE(mirror(QStringLiteral("PingSSHHost1"))->isChecked());
}

// A favourite is enabled and visible exactly when its Functions-menu item is, and runs that item.
TEST_F(FavoritesTest, FavoritesFollowAndRunTheirSourceItems) {
    for (const char* name : {"PStart", "PStop", "PClearLog"}) {
        mirror(QLatin1String(name))->trigger();
    }
    const qint64 id = w->currentTunnel()->ID;
    w->setRunningIds({id});
    favorites();
    EXPECT_FALSE(favorite(QStringLiteral("PStart"))->isEnabled());
    EXPECT_TRUE(favorite(QStringLiteral("PStop"))->isEnabled());
    EXPECT_FALSE(favorite(QStringLiteral("PClearLog"))->isVisible());
    w->setRunningIds({});
    favorites();
    EXPECT_TRUE(favorite(QStringLiteral("PStart"))->isEnabled());
    EXPECT_FALSE(favorite(QStringLiteral("PStop"))->isEnabled());

    // On the Log tab Clear Log is offered, and its favourite clears the log.
    w->showTab(1);
    w->appendLog(QStringLiteral("a line"));
    favorites();
    ASSERT_TRUE(favorite(QStringLiteral("PClearLog"))->isVisible());
    favorite(QStringLiteral("PClearLog"))->trigger();
    EXPECT_TRUE(w->log()->toPlainText().isEmpty());
}

// "Remove all favorites" asks first (No the default) and then removes the favourites of both languages,
// unchecking every mirror item. A favourite of a name no command has (from an import) shows and does nothing.
TEST_F(FavoritesTest, RemoveAllAndUnknownNames) {
    mirror(QStringLiteral("PStart"))->trigger();
    ASSERT_TRUE(data->ABSDatabase1().exec(QStringLiteral(
        "insert into favorites (MENULANGUAGE, MENUNAME, MENUCAPTION) values (1, 'PStop', 'Стоп'), (0, 'Zed', 'Gone')")));
    w->favorites()->AddFavoritesFromDB(true);
    EXPECT_EQ(favorites(), QStringList({"PStart=Start", "Zed=Gone"}));
    w->appendLog(QStringLiteral("kept"));
    favorite(QStringLiteral("Zed"))->trigger();
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(w->log()->toPlainText(), QStringLiteral("kept"));

    for (int lang : {0, 1}) {
        w->setLanguage(lang);
        dialogs.clear();
        w->action(QStringLiteral("Removeallfavourites1"))->trigger();
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Warning);
        EXPECT_EQ(dialogs.asked()[0].defaultButton, Dialogs::No);
        EXPECT_EQ(dialogs.asked()[0].text, lang == 0 ? QStringLiteral("Delete all favorites?\n\rAre your sure?")
                                                     : QStringLiteral("Изтриване на всички фаворити?\n\rСигурни ли сте?"));
        EXPECT_EQ(rows(), 3);
    }
    w->setLanguage(0);
    dialogs.answer(Dialogs::Yes);
    w->action(QStringLiteral("Removeallfavourites1"))->trigger();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(favorites(), QStringList());
    EXPECT_FALSE(mirror(QStringLiteral("PStart"))->isChecked());
}

}  // namespace
