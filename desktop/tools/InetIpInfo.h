#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// What the IP-information web service reports about the machine's public address: one GET of "/json"
// below the service's address, a JSON object whose nine keys (ip, hostname, city, region, country, loc,
// org, postal, timezone) fill the fields. A missing key leaves its field empty; any failure (no answer
// within kTimeoutMs, an HTTP error, an answer that is no JSON object or larger than kMaxAnswerBytes)
// leaves them all empty.
class InetIpInfo : public QObject {
    Q_OBJECT

public:
    explicit InetIpInfo(QObject* parent = nullptr);
    ~InetIpInfo() override;

    static const QStringList& keys();
    // The nine values in the order of keys(); nine empty texts when the answer is not a JSON object.
    static QStringList fields(const QByteArray& answer);

    void request(const QUrl& serviceBase);

    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

signals:
    void answered(const QStringList& fields);

private:
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
};
