#include "ShowRequest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kShown = QByteArrayLiteral("ok\n");
}  // namespace

ShowRequest::ShowRequest(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
    // Only the user who runs the program may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A request is one short line; anything longer is not ours.
                if (socket->bytesAvailable() > 64) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine()) {
                    return;
                }
                if (socket->readLine() == kShow) {
                    socket->write(kShown);
                    socket->flush();
                    emit showRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

ShowRequest::~ShowRequest() = default;

QString ShowRequest::serverName(const QString& dataFolder) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    QString user;
#ifdef Q_OS_UNIX
    user = QString::number(::getuid());
#endif
    const QByteArray key = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()).toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return folder + QStringLiteral("/tarnwick-") + user + QLatin1Char('-') + hash + QStringLiteral(".sock");
}

Result ShowRequest::listen(const QString& dataFolder) {
    const QString name = serverName(dataFolder);
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        return Result::failure(tr("Cannot listen on %1: %2").arg(name, m_server->errorString()));
    }
    return Result::success();
}

QString ShowRequest::fullServerName() const {
    return m_server->fullServerName();
}

bool ShowRequest::send(const QString& dataFolder, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName(dataFolder));
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kShow);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            return false;
        }
    }
    return socket.readLine() == kShown;
}
