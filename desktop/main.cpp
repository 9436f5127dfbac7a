#include <QCoreApplication>
#include <QTextStream>

#include "TDMData.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Drennic Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));

    TDMData data;
    QTextStream out(stdout);
    Result r = data.CreateDataBase(true);
    if (r) {
        r = data.ReopenDatabase();
    }
    if (!r) {
        QTextStream(stderr) << r.error() << '\n';
        return 1;
    }
    out << "Tarnwick " << TARNWICK_VERSION << ": local store ready at " << data.databaseFileName() << '\n'
        << "The main window is not built yet.\n";
    return 0;
}
