#include "InetIpInfo.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

InetIpInfo::InetIpInfo(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

InetIpInfo::~InetIpInfo() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

const QStringList& InetIpInfo::keys() {
    static const QStringList list{QStringLiteral("ip"),      QStringLiteral("hostname"), QStringLiteral("city"),
                                  QStringLiteral("region"),  QStringLiteral("country"),  QStringLiteral("loc"),
                                  QStringLiteral("org"),     QStringLiteral("postal"),   QStringLiteral("timezone")};
    return list;
}

QStringList InetIpInfo::fields(const QByteArray& answer) {
    QStringList values;
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    const QJsonObject object = doc.object();
    for (const QString& key : keys()) {
        const QJsonValue v = object.value(key);
        values << (v.isString() ? v.toString() : (v.isDouble() || v.isBool()) ? v.toVariant().toString() : QString());
    }
    return values;
}

void InetIpInfo::request(const QUrl& serviceBase) {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    QUrl url = serviceBase;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QStringLiteral("/json"));
    if (!url.isValid() || url.scheme().isEmpty()) {
        emit answered(fields(QByteArray()));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        m_reply = nullptr;
        QByteArray answer;
        if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= kMaxAnswerBytes) {
            answer = reply->readAll();
        }
        emit answered(fields(answer));
    });
}
