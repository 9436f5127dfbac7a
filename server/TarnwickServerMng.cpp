#include "TarnwickServerMng.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "HttpFrontend.h"
#include "PrivateFiles.h"
#include "ServerContext.h"
#include "SqlDatabase.h"
#include "SystemLog.h"

TarnwickServerMng::TarnwickServerMng(const QString& homeFolder, SystemLog& systemLog, QObject* parent)
    : QObject(parent),
      m_home(QDir(homeFolder).absolutePath() + QLatin1Char('/')),
      m_systemLog(systemLog),
      m_fileLog(m_home + QStringLiteral("TarnwickServer.log")) {}

TarnwickServerMng::~TarnwickServerMng() {
    DoStop();
}

QString TarnwickServerMng::defaultHomeFolder() {
    const QString home = qEnvironmentVariable("TARNWICKSERVER_HOME");
    return home.isEmpty() ? QCoreApplication::applicationDirPath() : home;
}

bool TarnwickServerMng::ServiceStart() {
    const QString iniPath = m_home + QStringLiteral("TarnwickServer.ini");
    Result loaded = ServerConfig::load(iniPath, m_config);
    if (!loaded) {
        m_systemLog.writeError(loaded.error(), ServerContext::kEventId);
        m_fileLog.write(QStringLiteral("Error! ") + loaded.error());
        return false;
    }
    // Files left open to other users by an older version are made private, each with a log line.
    QList<PrivateFiles::Repaired> modes = PrivateFiles::repair(m_home);
    modes += PrivateFiles::repairFile(m_config.DatabaseName);
    for (const PrivateFiles::Repaired& path : modes) {
        m_fileLog.write(QStringLiteral("%1 was open to other users (mode %2); %3")
                            .arg(path.path, path.oldMode,
                                 path.changed ? QStringLiteral("it is now private.") : QStringLiteral("it could not be changed.")));
    }
    // A put cut short by a crash can leave its incoming copy behind.
    const QFileInfo database(m_config.DatabaseName);
    for (const QFileInfo& stale :
         database.absoluteDir().entryInfoList({QStringLiteral(".incoming-*")}, QDir::Files | QDir::Hidden)) {
        QFile::remove(stale.absoluteFilePath());
    }
    m_context = std::make_unique<ServerContext>(m_config, m_fileLog, m_systemLog);
    m_frontend = std::make_unique<HttpFrontend>(*m_context);
    Result listening = m_frontend->start();
    if (!listening) {
        m_context->logError(listening.error());
        return false;
    }
    m_fileLog.write(QStringLiteral("TarnwickServer is started and waiting for requests on port: ") +
                    QString::number(m_config.DSPORT));
    return true;
}

void TarnwickServerMng::DoPause() {
    if (m_frontend) {
        m_frontend->stop();
    }
}

void TarnwickServerMng::DoContinue() {
    if (m_frontend && !m_frontend->isListening()) {
        Result r = m_frontend->start();
        if (!r) {
            m_context->logError(r.error());
        }
    }
}

void TarnwickServerMng::DoStop() {
    if (m_frontend) {
        m_frontend->stop();
    }
}
