#pragma once

#include <QStringList>

#include "../ServiceManager.h"

// systemd: a unit file "<name>.service" in the system unit folder, handled with systemctl. The unit
// folder, the systemctl program and the folder whose presence says systemd runs can be moved with
// TARNWICK_SYSTEMD_UNIT_DIR, TARNWICK_SYSTEMCTL and TARNWICK_SYSTEMD_RUNTIME_DIR (tests and packaging).
class SystemdServiceManager : public ServiceManager {
public:
    SystemdServiceManager();
    Result available() const override;
    Result install(const Service& service) override;
    Result uninstall(const QString& name) override;
    Result start(const QString& name) override;
    Result stop(const QString& name) override;
    State state(const QString& name) const override;
    QList<QPair<QString, QString>> environment(const QString& name) const override;

    static QString unitText(const Service& service);
    // The assignments of a unit file's Environment= lines, quotes, escapes and "%%" undone.
    static QList<QPair<QString, QString>> environmentOf(const QString& unitText);

private:
    QString unitPath(const QString& name) const;
    Result systemctl(const QStringList& arguments, QString* output = nullptr) const;

    QString m_unitDir;
    QString m_systemctl;
    QString m_runtimeDir;
};
