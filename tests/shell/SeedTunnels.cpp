// Fills the store of a data folder with the sample tunnels (for looking at the main window by hand):
//   shell_seed_tunnels FOLDER
#include <QCoreApplication>
#include <QTextStream>

#include "ShellFixture.h"
#include "TDMData.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: shell_seed_tunnels FOLDER\n";
        return 2;
    }
    TDMData data(QString::fromLocal8Bit(argv[1]));
    Result r = data.createAndOpenDatabase(true);
    if (r) {
        r = ShellFixture::insertSample(data.ABSDatabase1());
    }
    if (!r) {
        QTextStream(stderr) << r.error() << '\n';
        return 1;
    }
    return 0;
}
