#include "ServerLinkActions.h"

#include <QFile>
#include <QTemporaryFile>

#include "AtomicFile.h"
#include "DataPacket.h"
#include "DatabaseSettings.h"
#include "LocalBackup.h"
#include "PacketEnvelope.h"
#include "Schema.h"
#include "SqlDatabase.h"
#include "ServconfRecord.h"
#include "ServerLinkSettings.h"
#include "TDMData.h"
#include "TunnelMerge.h"

namespace {

const char* const kXml = "application/xml; charset=utf-8";
const QByteArray kProbe = QByteArrayLiteral("Tarnwick");

}  // namespace

ServerLinkActions::ServerLinkActions(TDMData& data, Hooks hooks)
    : m_data(data), m_hooks(std::move(hooks)), m_runner(&BackgroundCall::run) {}

ServerAnswer ServerLinkActions::call(const QString& method, const QByteArray& body, const char* contentType) {
    const ServerConnection connection = m_connection;
    return m_runner([connection, method, body, contentType] { return connection.call(method, body, contentType); });
}

ServerLinkActions::Outcome ServerLinkActions::stringResult(const ServerAnswer& answer) {
    if (!answer.delivered()) {
        return failed(answer.failureText());
    }
    if (answer.status != 200 || !answer.body.isEmpty()) {
        return serverError(answer.failureText());
    }
    return {};
}

void ServerLinkActions::closeDatabase() {
    if (m_hooks.beforeDatabaseClosed) {
        m_hooks.beforeDatabaseClosed();
    }
    m_data.closeDatabase();
}

Result ServerLinkActions::reopenDatabase() {
    Result r = m_data.ReopenDatabase();
    if (m_hooks.afterDatabaseReopened) {
        m_hooks.afterDatabaseReopened();
    }
    return r;
}

void ServerLinkActions::reloadTunnels() {
    if (m_hooks.reloadTunnels) {
        m_hooks.reloadTunnels();
    }
}

Result ServerLinkActions::backupAndReplace(const std::function<Result()>& replace) {
    m_lastBackup.clear();
    closeDatabase();
    Result r = LocalBackup::make(m_data.MYAPPPATH(), m_data.databaseFileName(), &m_lastBackup, clock());
    if (r && replace) {
        r = replace();
    }
    Result reopened = reopenDatabase();
    return r ? reopened : r;
}

Result ServerLinkActions::CheckAndConnect() {
    m_connection = ServerConnection();
    m_unknownCertificate.clear();
    m_unknownAddress.clear();
    Result status = Result::success();
    const ServconfRecord config = ServconfRecord::read(m_data.ABSDatabase1(), &status);
    if (!status) {
        return status;
    }
    ServerConnection connection;
    Result r = ServerConnection::fromServconf(config, connection);
    if (!r) {
        return r;
    }
    connection.setTimeouts(ServerLinkSettings::connectTimeoutSeconds(), ServerLinkSettings::transferTimeoutSeconds());
    const bool tls = ServerLinkSettings::useTls();
    connection.setTls(tls, tls ? ServerLinkSettings::pinnedCertificate(connection.address()) : QString());
    m_connection = connection;
    // Every call carries the credentials: an echo shows that the server is there and accepts them.
    const ServerAnswer answer = call(QStringLiteral("EchoString"), kProbe, "text/plain; charset=utf-8");
    if (answer.status != 200) {
        m_connection = ServerConnection();
        if (answer.certificate == ServerAnswer::Certificate::Unknown) {
            m_unknownCertificate = answer.presentedCertificate;
            m_unknownAddress = connection.address();
        }
        return Result::failure(answer.failureText());
    }
    if (answer.body != kProbe) {
        m_connection = ServerConnection();
        return Result::failure(tr("%1 does not answer as TarnwickServer").arg(connection.address()));
    }
    return Result::success();
}

void ServerLinkActions::acceptCertificate() {
    if (!m_unknownCertificate.isEmpty()) {
        ServerLinkSettings::pinCertificate(m_unknownAddress, m_unknownCertificate);
    }
    m_unknownCertificate.clear();
    m_unknownAddress.clear();
}

ServerLinkActions::Outcome ServerLinkActions::GetDatabase() {
    m_lastBackup.clear();
    const ServerAnswer answer = call(QStringLiteral("GetDatabase"));
    if (answer.status != 200) {
        return failed(answer.failureText());
    }
    // The file must be one of ours and open with our database password before it replaces anything.
    QTemporaryFile received(m_data.MYAPPPATH() + QStringLiteral("tarnwick.abs.received-XXXXXX"));
    if (!received.open() || received.write(answer.body) != answer.body.size() || !received.flush()) {
        return failed(tr("Cannot keep the received database: %1").arg(received.errorString()));
    }
    received.close();
    {
        SqlDatabase probe;
        if (!probe.open(received.fileName(), m_data.password(), SqlDatabase::OpenMode::ReadOnly)) {
            return failed(tr("The received database does not open with this computer's database password: the "
                             "passwords differ. Set the same database password in Settings here and as PASSWORD "
                             "in TarnwickServer.ini."));
        }
    }
    const Result ours = Schema::checkFileIsOurs(received.fileName(), m_data.password());
    if (!ours) {
        return failed(tr("The received file is not a usable Tarnwick database: %1").arg(ours.error()));
    }
    Result r = backupAndReplace([&] {
        Result written = AtomicFile::write(m_data.databaseFileName(), answer.body);
        // A copy from an older program gets the tables and columns this one needs.
        return written ? m_data.CreateDataBase(true) : written;
    });
    reloadTunnels();
    return r ? Outcome{} : failed(r.error());
}

ServerLinkActions::Outcome ServerLinkActions::PutDatabase() {
    // The file is read with the database closed, so it is complete and consistent.
    closeDatabase();
    QFile file(m_data.databaseFileName());
    QByteArray bytes;
    QString readError;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            readError = file.errorString();
        }
        file.close();
    } else {
        readError = file.errorString();
    }
    Result reopened = reopenDatabase();
    if (!readError.isEmpty()) {
        reloadTunnels();
        return failed(tr("Cannot read %1: %2").arg(m_data.databaseFileName(), readError));
    }
    if (!reopened) {
        reloadTunnels();
        return failed(reopened.error());
    }
    const ServerAnswer answer = call(QStringLiteral("PutDatabase"), bytes);
    reloadTunnels();
    return stringResult(answer);
}

ServerLinkActions::Outcome ServerLinkActions::GetTunnelsTLogins() {
    m_lastBackup.clear();
    const ServerAnswer answer = call(QStringLiteral("GetTunnelsTLogins"));
    if (!answer.delivered()) {
        reloadTunnels();
        return failed(answer.failureText());
    }
    if (answer.status != 200) {
        reloadTunnels();
        return serverError(answer.failureText());
    }
    PacketEnvelope::Parsed parsed;
    Result r = PacketEnvelope::parse(answer.body, QStringLiteral("GetTunnelsTLogins"), parsed);
    if (!r) {
        reloadTunnels();
        return failed(r.error());
    }
    if (!parsed.result.isEmpty()) {
        reloadTunnels();
        return serverError(parsed.result);
    }
    const auto tunnels = parsed.packets.constFind(QStringLiteral("tarnwick"));
    const auto logins = parsed.packets.constFind(QStringLiteral("tlogins"));
    if (tunnels == parsed.packets.constEnd() || logins == parsed.packets.constEnd()) {
        reloadTunnels();
        return failed(tr("The server sent no tunnel or logins packet"));
    }
    // Refuse packets the merge cannot load before the local data is touched.
    r = TunnelMerge::checkPackets(*tunnels, *logins);
    if (r) {
        r = backupAndReplace({});
    }
    if (r) {
        // One transaction: a failure leaves the local tunnels and logins as they were.
        r = TunnelMerge::merge(m_data.ABSDatabase1(), *tunnels, *logins);
    }
    reloadTunnels();
    return r ? Outcome{} : failed(r.error());
}

ServerLinkActions::Outcome ServerLinkActions::PutTunnelsTLogins() {
    DataPacket tunnels;
    DataPacket logins;
    Result r = TunnelMerge::readPackets(m_data.ABSDatabase1(), tunnels, logins);
    QByteArray xml;
    if (r) {
        r = PacketEnvelope::build(QStringLiteral("PutTunnelsTLogins"), false, QString(),
                                  {{QStringLiteral("tarnwick"), &tunnels}, {QStringLiteral("passwords"), &logins}},
                                  xml);
    }
    if (!r) {
        return failed(r.error());
    }
    return stringResult(call(QStringLiteral("PutTunnelsTLogins"), xml, kXml));
}
