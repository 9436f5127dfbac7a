#include "TarnwickServerMng.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "HttpFrontend.h"
#include "PrivateFiles.h"
#include "ServerContext.h"
#include "ServerMethodsTarnwick.h"
#include "SqlDatabase.h"
#include "SystemLog.h"
#include "TlsCertificate.h"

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
        m_configurationError = true;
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
    // A put cut short by a crash can leave its incoming copy (with its journals) and an unfinished backup
    // copy behind; neither was ever in use.
    const QFileInfo database(m_config.DatabaseName);
    for (const QFileInfo& stale :
         database.absoluteDir().entryInfoList({QStringLiteral(".incoming-*")}, QDir::Files | QDir::Hidden)) {
        QFile::remove(stale.absoluteFilePath());
    }
    const QDir backups(database.absolutePath() + QStringLiteral("/tarnwick"));
    for (const QFileInfo& stale : backups.entryInfoList({QStringLiteral(".pending-*")}, QDir::Files | QDir::Hidden)) {
        QFile::remove(stale.absoluteFilePath());
    }
    m_context = std::make_unique<ServerContext>(m_config, m_fileLog, m_systemLog);
    {
        // A journal left by a crash is settled before the first client comes.
        ServerMethodsTarnwick methods(*m_context);
        Result recovered = methods.recoverJournal();
        if (!recovered) {
            m_context->logError(recovered.error());
        }
    }
    m_frontend = std::make_unique<HttpFrontend>(*m_context);
    if (m_config.tls) {
        QByteArray certificate;
        QByteArray key;
        bool created = false;
        Result tls = TlsCertificate::loadOrCreate(m_config.tlsCertificate, m_config.tlsKey, certificate, key, &created);
        if (!tls) {
            m_context->logError(tls.error());
            m_configurationError = true;
            return false;
        }
        if (created) {
            m_fileLog.write(QStringLiteral("Created a self-signed TLS certificate: ") + m_config.tlsCertificate);
        }
        m_fileLog.write(QStringLiteral("TLS certificate SHA-256 fingerprint: ") + TlsCertificate::fingerprint(certificate));
        m_frontend->setTls(certificate, key);
    }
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
