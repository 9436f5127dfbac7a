#include <QApplication>

#include "Styles.h"
#include "ServerConfPaths.h"
#include "ServiceManager.h"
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
    // An installed service names its home (INI file, log, certificate) in its environment.
    QString serviceHome;
    for (const auto& [name, value] : ServiceManager::create()->environment(ServerConfPaths::serviceName())) {
        if (name == ServerConfPaths::homeVariable()) {
            serviceHome = value;
        }
    }
    TFrmTarnwickServerConf window(services, ServerConfPaths::programFolder(), ServerConfPaths::homeFolder(serviceHome));
    window.show();
    return app.exec();
}
