// Shows the Settings window as the program shows it over the main window's data and saves a picture of the
// whole screen:  shell_settings_screenshot LANGUAGE(0|1) OUT.png
// Run it under an X server (xvfb-run); settings and data live in a temporary folder.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include "TDMData.h"
#include "TFrmConf.h"
#include "Translations.h"

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Drennic Software"));
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QTextStream err(stderr);
    if (argc < 3) {
        err << "usage: shell_settings_screenshot LANGUAGE OUT.png\n";
        return 2;
    }
    const int lang = QString::fromLocal8Bit(argv[1]).toInt();
    const QString out = QString::fromLocal8Bit(argv[2]);
    Translations::apply(lang);
    TDMData data(home.path() + QStringLiteral("/data"));
    Result r = data.CreateDataBase(true);
    if (r) {
        r = data.ReopenDatabase();
    }
    if (!r) {
        err << r.error() << '\n';
        return 1;
    }
    TFrmConf window(data.ABSDatabase1(), lang, {});
    window.show();
    window.move(20, 20);
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(50);
    }
    return QGuiApplication::primaryScreen()->grabWindow(0).save(out) ? 0 : 1;
}
