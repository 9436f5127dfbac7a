// Shows the Settings window as the program shows it over the main window's data and saves a picture of the
// whole screen:  shell_settings_screenshot LANGUAGE(0|1) OUT.png
// Run it under an X server (xvfb-run); settings and data live in a temporary folder.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTextStream>
#include <QThread>

#include "TDMData.h"
#include "TFrmConf.h"
#include "Translations.h"
#include "../support/ScreenshotApp.h"

int main(int argc, char** argv) {
    ScreenshotApp run(argc, argv, 3, "shell_settings_screenshot LANGUAGE OUT.png");
    if (!run.argumentsGiven()) {
        return 2;
    }
    QTextStream& err = run.err();
    const int lang = QString::fromLocal8Bit(argv[1]).toInt();
    const QString out = QString::fromLocal8Bit(argv[2]);
    Translations::apply(lang);
    Result r = run.openStore();
    TDMData& data = run.data();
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
