#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "Clock.h"
#include "DatabaseBackup.h"
#include "DatabaseCommands.h"
#include "DataExchange.h"
#include "ExchangeData.h"
#include "ScriptedDialogs.h"
#include "SqlDatabase.h"
#include "StoreFixture.h"
#include "TDMData.h"
#include "TempFolder.h"
#include "Translations.h"

namespace {

// The Database menu's commands against a real store, answered by scripted dialogs.
class DatabaseCommandsTest : public ::testing::Test {
protected:
    DatabaseCommandsTest() {
        DatabaseCommands::Hooks hooks;
        hooks.log = [this](const QString& line) { logged << line; };
        hooks.resetFilter = [this] { ++filterResets; };
        hooks.stopAllTunnels = [this] {
            ++stops;
            return stopAnswer;
        };
        hooks.reloadTunnels = [this] { ++tunnelReloads; };
        hooks.reloadFavorites = [this] { ++favoriteReloads; };
        commands = std::make_unique<DatabaseCommands>(f.data(), hooks);
    }
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override {
        Clock::setCurrent(nullptr);
        Translations::apply(0);
    }

    SqlDatabase& db() { return f.data().ABSDatabase1(); }
    // The tunnel export of a seeded store, in files: returns the tunnels file.
    QString exportedTunnels() {
        StoreFixture other;
        seedExchangeData(other.data().ABSDatabase1());
        EXPECT_TRUE(DataExchange::exportTunnels(other.data().ABSDatabase1(), files.path(), QStringLiteral("77")));
        return files.file("tarnwick_77.XML");
    }
    // Runs Import1 on a file, answering Yes.
    void importFile(const QString& file) {
        dialogs.clear();
        dialogs.answerFile(file);
        dialogs.answer(Dialogs::Yes);
        commands->Import1Click(nullptr);
    }

    FixedClock clock{QDateTime(QDate(2026, 5, 1), QTime(12, 0, 0))};
    StoreFixture f;
    TempFolder files;
    ScriptedDialogs dialogs;
    std::unique_ptr<DatabaseCommands> commands;
    QStringList logged;
    int filterResets = 0;
    int stops = 0;
    bool stopAnswer = true;
    int tunnelReloads = 0;
    int favoriteReloads = 0;
};

// A tunnels file imports with the logins file of its stamp, also after the user renamed the tunnels file;
// without a logins file the tunnels come alone. Each import stops the tunnels first and says so.
TEST_F(DatabaseCommandsTest, TunnelImportFindsItsLoginsFileOrGoesWithout) {
    const QString exported = exportedTunnels();
    const QString renamed = files.file("Exported_77.XML");
    ASSERT_TRUE(QFile::copy(exported, renamed));

    for (const QString& file : {exported, renamed}) {
        ASSERT_TRUE(db().exec(QStringLiteral("delete from TLogins")));
        importFile(file);
        EXPECT_EQ(dialogs.texts(), QStringList({"Are your sure?", "Import completed successfully."})) << file.toStdString();
        EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 3);
        EXPECT_EQ(f.count(QStringLiteral("TLogins")), 3) << file.toStdString();
    }
    ASSERT_TRUE(QFile::remove(files.file("TLogins_77.XML")));
    importFile(exported);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Import completed successfully."));
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 3);
    EXPECT_EQ(f.count(QStringLiteral("TLogins")), 0);
    EXPECT_EQ(stops, 3);
    EXPECT_EQ(logged, QStringList({"Restore started", "Restore started", "Restore started"}));
    EXPECT_GE(filterResets, 3);
}

// The reason an import file is refused reads in the interface language, as the box's first line does.
TEST_F(DatabaseCommandsTest, ImportRefusalReasonSpeaksTheInterfaceLanguage) {
    QFile in(exportedTunnels());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray xml = in.readAll();
    ASSERT_TRUE(xml.contains("LocalPort=\"8082\""));
    const QString outOfRange = files.file("tarnwick_range.XML");
    {
        QFile out(outOfRange);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(xml).replace("LocalPort=\"8082\"", "LocalPort=\"70000\""));
    }
    const struct {
        int language;
        QString text;
    } cases[] = {
        {0, QStringLiteral("Import failed.\r\nValue 70000 of field LocalPort is outside 1 to 65535 (tunnels, row 3)")},
        {1, QStringLiteral("Импорта не беше успешен.\r\nСтойността 70000 на полето LocalPort е извън границите от 1 "
                           "до 65535 (тунели, ред 3)")},
    };
    for (const auto& c : cases) {
        Translations::apply(c.language);
        importFile(outOfRange);
        ASSERT_EQ(dialogs.asked().size(), 2) << c.language;
        EXPECT_EQ(dialogs.asked()[1].kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.asked()[1].text, c.text);
    }
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 0);
}

// The reasons a restore is refused come from the store's own checks and read in the interface language;
// a backup with another password asks for it in either language.
TEST_F(DatabaseCommandsTest, RestoreRefusalReasonSpeaksTheInterfaceLanguage) {
    const QString strange = files.file("strange_BACKUP.abs");
    {
        SqlDatabase other;
        ASSERT_TRUE(other.open(strange, f.data().password()));
        ASSERT_TRUE(other.exec(QStringLiteral("create table notes (line varchar(80))")));
    }
    TempFolder otherHome;
    TDMData locked(otherHome.path(), QStringLiteral("old password"));
    ASSERT_TRUE(locked.CreateDataBase(true));
    const QString foreign = files.file("locked_BACKUP.abs");
    ASSERT_TRUE(QFile::copy(locked.databaseFileName(), foreign));
    f.addTunnel(QStringLiteral("kept"), 1001);

    const struct {
        int language;
        QString notOurs;
        QString wrongPassword;
        QString wrongPasswordReason;
    } cases[] = {
        {0,
         QStringLiteral("Restore failed.\n") + strange +
             QStringLiteral(" is not a usable Tarnwick database: Not a Tarnwick database: unknown table notes"),
         QStringLiteral("Restore failed.\n") + foreign +
             QStringLiteral(" does not open with the given password: Cannot open database "),
         QStringLiteral(" (wrong database password, or not a database file)")},
        {1,
         QStringLiteral("Възстановяването не беше успешно.\n") + strange +
             QStringLiteral(" не е използваема база данни на Tarnwick: Това не е база данни на Tarnwick: непозната "
                            "таблица notes"),
         QStringLiteral("Възстановяването не беше успешно.\n") + foreign +
             QStringLiteral(" не се отваря с дадената парола: Базата данни "),
         QStringLiteral(" (грешна парола за базата данни или файлът не е база данни)")},
    };
    for (const auto& c : cases) {
        Translations::apply(c.language);
        dialogs.clear();
        dialogs.answerFile(strange);
        dialogs.answer(Dialogs::Yes);
        commands->Restore1Click(nullptr);
        ASSERT_EQ(dialogs.asked().size(), 2) << c.language;
        EXPECT_EQ(dialogs.asked()[1].kind, Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.asked()[1].text, c.notOurs);

        dialogs.clear();
        dialogs.answerFile(foreign);
        dialogs.answer(Dialogs::Yes);
        dialogs.onDialog(QStringLiteral("TFrmBackupPassword"), [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EdPassword"))->setText(QStringLiteral("wrong"));
            d.findChild<QPushButton*>(QStringLiteral("BOK"))->click();
        });
        const qsizetype shown = dialogs.dialogsShown().size();
        commands->Restore1Click(nullptr);
        ASSERT_EQ(dialogs.dialogsShown().size(), shown + 1) << c.language;
        EXPECT_EQ(dialogs.dialogsShown().last(), QStringLiteral("TFrmBackupPassword"));
        ASSERT_EQ(dialogs.asked().size(), 2) << c.language;
        const QString text = dialogs.asked()[1].text;
        EXPECT_TRUE(text.startsWith(c.wrongPassword)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(c.wrongPasswordReason)) << text.toStdString();
    }
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 1);
}

// A duplicate tunnel name fails with "Import failed." and the reason, before any tunnel is stopped, and
// every table stays as it was. Tunnels that cannot be stopped end the import silently.
TEST_F(DatabaseCommandsTest, FailedOrStoppedImportsLeaveEveryTable) {
    const QString exported = exportedTunnels();
    QFile in(exported);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray xml = in.readAll();
    in.close();
    const QString duplicate = files.file("tarnwick_dup.XML");
    {
        QFile out(duplicate);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(xml).replace("TunnelName=\"Third\"", "TunnelName=\"WEB\""));
    }
    seedExchangeData(db());
    f.addTunnel(QStringLiteral("mine"), 4000);
    const QStringList before = dumpAll(db());

    importFile(duplicate);
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked()[1].kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs.asked()[1].text.startsWith(QStringLiteral("Import failed.\r\n")));
    EXPECT_TRUE(dialogs.asked()[1].text.contains(QStringLiteral("WEB"))) << dialogs.asked()[1].text.toStdString();
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(dumpAll(db()), before);

    stopAnswer = false;
    importFile(exported);
    EXPECT_EQ(dialogs.texts(), QStringList{"Are your sure?"});
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(dumpAll(db()), before);

    // No to the question changes nothing either.
    dialogs.clear();
    dialogs.answerFile(exported);
    commands->Import1Click(nullptr);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(dumpAll(db()), before);
}

// A favourites file replaces the favourites of every language, in the file's order.
TEST_F(DatabaseCommandsTest, FavoritesImportReplacesBothLanguages) {
    seedExchangeData(db());
    const QString file = files.file("favorites.XML");
    {
        StoreFixture other;
        ASSERT_TRUE(other.data().ABSDatabase1().exec(QStringLiteral(
            "insert into favorites (MENULANGUAGE, MENUNAME, MENUCAPTION) values (1, 'PStop', 'Стоп'), (1, 'Zed', "
            "'Unknown command'), (1, 'PStart', 'Старт')")));
        ASSERT_TRUE(DataExchange::exportKind(other.data().ABSDatabase1(), DataExchange::Kind::Favorites, file));
    }
    importFile(file);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Import completed successfully."));
    EXPECT_EQ(dumpTable(db(), QStringLiteral("favorites")),
              QStringList({"1|PStop|Стоп", "1|Zed|Unknown command", "1|PStart|Старт"}));
    EXPECT_EQ(favoriteReloads, 1);
    EXPECT_EQ(stops, 0);
}

// Backup and restore through the menu: the log lines and boxes, and a backup with its own password.
TEST_F(DatabaseCommandsTest, BackupAndRestoreReportInLogAndBoxes) {
    Translations::apply(1);
    f.addTunnel(QStringLiteral("kept"), 1001);
    dialogs.answerFile(files.path());
    commands->Backup1Click(nullptr);
    EXPECT_EQ(logged, QStringList({"Стартиране на архивирането", "Архивирането завърши успешни."}));
    EXPECT_EQ(dialogs.asked().last().kind, Dialogs::Kind::Information);
    const QString backup = files.file(DatabaseBackup::backupName());
    ASSERT_TRUE(QFile::exists(backup));
    Translations::apply(0);

    // Another password's backup: the password is asked for; a wrong one fails, the right one restores.
    TempFolder otherHome;
    TDMData other(otherHome.path(), QStringLiteral("old password"));
    ASSERT_TRUE(other.CreateDataBase(true));
    const QString foreign = files.file("other_BACKUP.abs");
    ASSERT_TRUE(QFile::copy(other.databaseFileName(), foreign));
    for (const char* typed : {"wrong", "old password"}) {
        logged.clear();
        dialogs.clear();
        dialogs.answerFile(foreign);
        dialogs.answer(Dialogs::Yes);
        dialogs.onDialog(QStringLiteral("TFrmBackupPassword"), [typed](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EdPassword"))->setText(QLatin1String(typed));
            d.findChild<QPushButton*>(QStringLiteral("BOK"))->click();
        });
        clock.set(clock.now().addSecs(2));
        commands->Restore1Click(nullptr);
        EXPECT_EQ(dialogs.dialogsShown().last(), QStringLiteral("TFrmBackupPassword"));
        const bool right = QLatin1String(typed) == QLatin1String("old password");
        EXPECT_EQ(logged, QStringList({"Restore started", right ? "Restore completed successfully." : "Restore failed."}))
            << typed;
        EXPECT_EQ(dialogs.asked().last().kind, right ? Dialogs::Kind::Information : Dialogs::Kind::Error) << typed;
        EXPECT_EQ(f.count(QStringLiteral("tarnwick")), right ? 0 : 1) << typed;
    }
    EXPECT_EQ(stops, 2);

    // And the backup made above brings the tunnel back.
    logged.clear();
    dialogs.answerFile(backup);
    dialogs.answer(Dialogs::Yes);
    clock.set(clock.now().addSecs(2));
    commands->Restore1Click(nullptr);
    EXPECT_EQ(logged.last(), QStringLiteral("Restore completed successfully."));
    EXPECT_EQ(f.count(QStringLiteral("tarnwick")), 1);
}

}  // namespace
