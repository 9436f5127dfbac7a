#include "InfoLine.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

InfoLine::InfoLine(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

InfoLine::~InfoLine() {
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
    }
}

void InfoLine::refresh(const QUrl& ipInfoBase) {
    m_computer = QHostInfo::localHostName();
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
    }
    m_lookupId = QHostInfo::lookupHost(m_computer, this, [this](const QHostInfo& info) {
        m_lookupId = -1;
        QString last;
        for (const QHostAddress& a : info.addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                last = a.toString();
            }
        }
        m_local = last;
        emit changed();
    });

    if (m_reply) {
        QNetworkReply* old = m_reply;
        m_reply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    m_public.clear();
    QUrl url = ipInfoBase;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QStringLiteral("/json"));
    if (!m_publicAllowed || !url.isValid() || url.scheme().isEmpty()) {
        emit changed();
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    m_reply = m_network->get(request);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { publicFinished(reply); });
    // An answer larger than any address report is not read to its end.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes) {
            reply->abort();
        }
    });
    emit changed();
}

void InfoLine::publicFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != m_reply) {
        return;
    }
    m_reply = nullptr;
    m_public.clear();
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() <= kMaxAnswerBytes) {
        const QJsonDocument doc = QJsonDocument::fromJson(reply->read(kMaxAnswerBytes));
        if (doc.isObject()) {
            m_public = doc.object().value(QStringLiteral("ip")).toString();
        }
    }
    emit changed();
}

QString InfoLine::text() const {
    return tr("Local IP Address: ") + m_local + tr(", Computer Name: ") + m_computer + tr(", Internet IP Address: ") +
           m_public;
}
