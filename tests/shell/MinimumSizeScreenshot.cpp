// Shows the main window with the sample tunnels at its minimum size (or at its default size with
// "default") and saves a picture of the whole screen:
//   shell_minsize_screenshot LANGUAGE(0|1) OUT.png [default]
// Run it under an X server (xvfb-run); settings and data live in a temporary folder. Prints the clipped
// texts it finds (a control whose text needs more room than it has) to standard error.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTableView>
#include <QTextStream>
#include <QThread>

#include "ShellFixture.h"
#include "TDMData.h"
#include "TunnelListModel.h"
#include "tarnwickf.h"
#include "../support/ScreenshotApp.h"

int main(int argc, char** argv) {
    ScreenshotApp run(argc, argv, 3, "shell_minsize_screenshot LANGUAGE OUT.png [default]");
    if (!run.argumentsGiven()) {
        return 2;
    }
    QTextStream& err = run.err();
    const int lang = QString::fromLocal8Bit(argv[1]).toInt();
    const bool atDefault = argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("default");
    {
        QSettings s(QStringLiteral("Drennic Software"), QStringLiteral("Tarnwick"));
        s.setValue(QStringLiteral("IPInformationURL"), QStringLiteral("http://127.0.0.1:9"));
        s.setValue(QStringLiteral("Language"), lang);
    }
    Result r = run.openStore();
    TDMData& data = run.data();
    if (r) {
        r = ShellFixture::insertSample(data.ABSDatabase1());
    }
    TFormTarnwick w(data);
    if (r) {
        r = w.create();
    }
    if (!r) {
        err << r.error() << '\n';
        return 1;
    }
    w.move(0, 0);
    w.show();
    if (!atDefault) {
        w.resize(w.minimumSizeHint());
    }
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(50);
    }
    err << "window " << w.width() << 'x' << w.height() << '\n';
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->width() < b->sizeHint().width()) {
            err << "clipped: " << b->objectName() << " \"" << b->text() << "\" " << b->width() << " < "
                << b->sizeHint().width() << '\n';
        }
    }
    const QHeaderView* header = w.grid()->horizontalHeader();
    const int enable = header->sectionViewportPosition(TunnelListModel::Enable) + header->sectionSize(TunnelListModel::Enable);
    err << "Enable column ends at " << enable << " of " << header->viewport()->width() << '\n';
    // The window as drawn (frame excluded); the whole screen when ImageMagick's import is at hand.
    const int rc = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                                 QString::fromLocal8Bit(argv[2])});
    if (rc != 0 && !w.grab().save(QString::fromLocal8Bit(argv[2]))) {
        err << "cannot save " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
