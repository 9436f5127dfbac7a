#include <gtest/gtest.h>

#include <QDir>

#include "DatabasePasswordChecks.h"
#include "PrivateFiles.h"
#include "Schema.h"

namespace {

// No secret service here: the session bus points nowhere, so the password falls back to the settings file.
const bool kNoSessionBus = qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnwick-test-bus");

class DatabasePasswordTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).clear(); }
};

TEST_F(DatabasePasswordTest, RekeyWithoutASecretServiceKeepsThePasswordInThePrivateSettingsFile) {
    ASSERT_TRUE(kNoSessionBus);
    StoreFixture f;
    expectRekeyed(f, QStringLiteral("N3w 'pass\"word"), DatabaseSettings::Place::SettingsFile);
    EXPECT_EQ(PrivateFiles::modeText(settingsFileName()), QStringLiteral("0600"));
}

// A file keyed with another password is refused and left as it was, by the data module and by the check
// that guards received files; a re-key that cannot finish changes neither the file nor the password.
TEST_F(DatabasePasswordTest, AnotherKeyIsRefusedAndAFailedRekeyChangesNothing) {
    StoreFixture f;
    f.addTunnel(QStringLiteral("Web"), 8080);
    f.data().closeDatabase();
    const QString file = f.data().databaseFileName();
    const QByteArray before = fileBytes(file);

    TDMData other(f.data().MYAPPPATH(), QStringLiteral("another password"));
    const Result opened = other.CreateDataBase(true);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(opened.error().contains(QStringLiteral("wrong database password"))) << opened.error().toStdString();
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_FALSE(Schema::checkFileIsOurs(file, QStringLiteral("another password")));

    {
        ReadOnlyFolder locked(f.data().MYAPPPATH());
        if (locked.ok()) {
            EXPECT_FALSE(f.data().changePassword(QStringLiteral("never kept")));
        }
    }
    EXPECT_FALSE(f.data().changePassword(QString()));
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_TRUE(f.data().usesDefaultPassword());
    EXPECT_EQ(TDMData(f.data().MYAPPPATH()).password(), DatabaseSettings::defaultPassword());
    EXPECT_EQ(QDir(f.data().MYAPPPATH()).entryList({QStringLiteral("*.rekey-*")}, QDir::Files), QStringList());
}

}  // namespace
