#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "DatabasePasswordChecks.h"
#include "TempFolder.h"

namespace {

// A private session bus with a secret service (gnome-keyring) of its own, started for this test.
class SecretService {
public:
    SecretService() {
        m_bus.setProgram(QStringLiteral("dbus-daemon"));
        m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        m_bus.start();
        if (!m_bus.waitForStarted() || !QTest::qWaitFor([&] { return m_bus.canReadLine(); }, 10000)) {
            m_error = QStringLiteral("dbus-daemon did not start");
            return;
        }
        const QByteArray address = m_bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path());
        env.insert(QStringLiteral("HOME"), m_home.path());
        m_keyring.setProcessEnvironment(env);
        m_keyring.setProgram(QStringLiteral("gnome-keyring-daemon"));
        m_keyring.setArguments(
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        m_keyring.start();
        if (!m_keyring.waitForStarted()) {
            m_error = QStringLiteral("gnome-keyring-daemon did not start");
            return;
        }
        m_keyring.write("keyring password for tests");
        m_keyring.closeWriteChannel();
        // Nothing asks for the secret service before it has registered: a call to a name nobody owns yet
        // makes the bus start a service of its own for it (from the system's activation files), and that
        // call can then wait for the bus's 25 s time-out.
        if (!QTest::qWaitFor([] { return serviceRegistered(); }, 20000))
            m_error = QStringLiteral("the secret service did not register on the bus");
    }
    ~SecretService() {
        for (QProcess* p : {&m_keyring, &m_bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished();
                }
            }
        }
    }
    const QString& error() const { return m_error; }

private:
    static bool serviceRegistered() {
        QProcess ask;
        ask.start(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                   QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                   QStringLiteral("string:org.freedesktop.secrets")});
        return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true");
    }

private:
    TempFolder m_home;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_error;
};

TEST(DatabasePasswordKeychain, RekeyKeepsThePasswordInTheSecretStoreOnly) {
    QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).clear();
    DatabaseSettings::setSecretServiceName(QStringLiteral("Tarnwick test"));
    SecretService service;
    ASSERT_TRUE(service.error().isEmpty()) << service.error().toStdString();
    // The service registers on the bus a moment after it starts.
    DatabaseSettings::Place place = DatabaseSettings::Place::Default;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return DatabaseSettings::store(QStringLiteral("probe"), &place) && place == DatabaseSettings::Place::SecretStore; },
        20000));
    QSettings(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick")).clear();

    StoreFixture f;
    const QString password = QStringLiteral("kept in the keyring 42");
    expectRekeyed(f, password, DatabaseSettings::Place::SecretStore);
    EXPECT_FALSE(fileBytes(settingsFileName()).contains(password.toUtf8()));
    QString read;
    ASSERT_TRUE(DatabaseSettings::load(read, place));
    EXPECT_EQ(read, password);
    EXPECT_EQ(place, DatabaseSettings::Place::SecretStore);
}

}  // namespace
