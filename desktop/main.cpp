#include <QApplication>
#include <QCoreApplication>

#include "AppPaths.h"
#include "Dialogs.h"
#include "FirstPaintReport.h"
#include "PrivateFiles.h"
#include "ShowRequest.h"
#include "SingleInstance.h"
#include "TarnwickStart.h"
#include "tarnwickf.h"

namespace {
const QString kMutexName = QStringLiteral("TARNWICK-6EACD0BF-F3E0-44D9-91E7-47467B5A2B6A");
}

int main(int argc, char** argv) {
    // Every file and folder the program (and its libraries) creates is private to the user.
    PrivateFiles::restrictProcess();
    // A second copy ends at once, before it touches the display: no window, no message (not even the
    // toolkit's notes about the environment).
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    SingleInstance instance(kMutexName);
    const bool first = instance.tryAcquire();
    if (!first && instance.error().isEmpty()) {
        // The running copy may be hidden in the tray: it is told to show its window. Still no window and
        // no message here.
        QCoreApplication core(argc, argv);
        ShowRequest::send(AppPaths::dataFolder());
        return 0;
    }
    qInstallMessageHandler(previous);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Drennic Software"));
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!first) {
        Dialogs::error(nullptr, instance.error());
        return 1;
    }

    TarnwickStart start;
    if (!start.start(QCoreApplication::arguments().mid(1))) {
        return start.failed() ? 1 : 0;
    }
    FirstPaintReport::watchIfAsked(start.mainWindow());
    QObject::connect(start.mainWindow(), &TFormTarnwick::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
