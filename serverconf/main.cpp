#include <QApplication>

#include "Styles.h"
#include "ServerConfPaths.h"
#include "SystemdServiceControl.h"
#include "TFrmTarnwickServerConf.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Drennic Software"));
    QApplication::setApplicationName(QStringLiteral("TarnwickServerConf"));
    QApplication::setApplicationDisplayName(QStringLiteral("TarnwickServer configurator"));
    QApplication::setApplicationVersion(QStringLiteral(TARNWICK_VERSION));
    Styles::apply(QStringLiteral("Cyan Dusk"));

    SystemdServiceControl services;
    TFrmTarnwickServerConf window(services, ServerConfPaths::programFolder());
    window.show();
    return app.exec();
}
