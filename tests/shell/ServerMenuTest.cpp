#include <QAction>

#include "ShellGuiFixture.h"
#include "TarnwickStart.h"
#include "tarnwickf.h"

namespace {

using ServerMenuTest = ShellGuiTest;

// The Server menu's four items are live and each asks first; No (the default) ends the command.
TEST_F(ServerMenuTest, EveryItemAsksFirstAndNoDoesNothingMore) {
    TarnwickStart start(tmp.path());
    ASSERT_TRUE(start.start({"StartNoLogin"}));
    for (const char* name : {"GetDatabase1", "Putdatabase1", "Gettunnelsandpasswords1", "Puttunnelsandpasswords1"}) {
        dialogs.clear();
        QAction* item = start.mainWindow()->action(QLatin1String(name));
        ASSERT_TRUE(item && item->isEnabled()) << name;
        item->trigger();
        ASSERT_EQ(dialogs.asked().size(), 1) << name;
        EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Are your sure?"));
        EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Warning);
        EXPECT_EQ(dialogs.asked()[0].defaultButton, Dialogs::No);
    }
}

// Received data renumbers the tunnels; while some run, the two "Get" items refuse and say why, the two
// "Put" items go on as usual.
TEST_F(ServerMenuTest, GetItemsWaitForRunningTunnelsToStop) {
    TarnwickStart start(tmp.path());
    ASSERT_TRUE(start.start({"StartNoLogin"}));
    start.mainWindow()->setRunningIds({7});
    for (const char* name : {"GetDatabase1", "Gettunnelsandpasswords1"}) {
        dialogs.clear();
        start.mainWindow()->action(QLatin1String(name))->trigger();
        ASSERT_EQ(dialogs.asked().size(), 1) << name;
        EXPECT_EQ(dialogs.asked()[0].kind, Dialogs::Kind::Warning);
        EXPECT_EQ(dialogs.asked()[0].text,
                  QStringLiteral("Stop the running tunnels before local data is replaced from the server."));
    }
    dialogs.clear();
    start.mainWindow()->action(QStringLiteral("Putdatabase1"))->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Are your sure?")});
}

}  // namespace
