#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// Every test binary runs with a QApplication (offscreen for GUI tests) and its own settings folder, so
// no test reads or writes the user's settings.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // The settings folder and file exist private from the start, as the program leaves them; a test that
    // wants open modes makes them itself (the program reports and repairs open ones at start).
    const QString settingsFolder = config.path() + QStringLiteral("/Drennic Software");
    QDir().mkpath(settingsFolder);
    QFile::setPermissions(settingsFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile settingsFile(settingsFolder + QStringLiteral("/Tarnwick.conf"));
    if (settingsFile.open(QIODevice::WriteOnly)) {
        settingsFile.close();
    }
    QFile::setPermissions(settingsFile.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("XDG_DATA_HOME", (config.path() + QStringLiteral("/data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Drennic Software"));
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    return RUN_ALL_TESTS();
}
