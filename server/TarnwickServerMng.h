#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "FileLog.h"
#include "ServerConfig.h"

class HttpFrontend;
class ServerContext;
class SystemLog;

// The service module: reads the INI file at start, opens the listener, and follows the service control
// requests (pause closes the port, continue reopens it, stop ends after the requests in flight).
// Its files live in the home folder: TARNWICKSERVER_HOME if set, else the program's folder.
class TarnwickServerMng : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kServiceName = "TarnwickServerMng";
    static constexpr const char* kDescription = "Tarnwick replicator server.";

    TarnwickServerMng(const QString& homeFolder, SystemLog& systemLog, QObject* parent = nullptr);
    ~TarnwickServerMng() override;

    static QString defaultHomeFolder();

    // The exit code of a start stopped by its configuration (the INI file, the TLS files): the service
    // manager does not restart on it.
    static constexpr int kConfigurationExitCode = 78;

    // The start result: false when the INI file stopped the start or the port could not be opened.
    bool ServiceStart();
    // After a failed start: whether the configuration (not the moment) stopped it.
    bool configurationError() const { return m_configurationError; }
    void DoPause();
    void DoContinue();
    void DoStop();

    const QString& DatabaseName() const { return m_config.DatabaseName; }
    int DSPORT() const { return m_config.DSPORT; }
    FileLog& fileLog() { return m_fileLog; }

private:
    QString m_home;
    SystemLog& m_systemLog;
    FileLog m_fileLog;
    ServerConfig m_config;
    std::unique_ptr<ServerContext> m_context;
    std::unique_ptr<HttpFrontend> m_frontend;
    bool m_configurationError = false;
};
