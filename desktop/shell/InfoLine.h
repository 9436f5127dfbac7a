#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The information line of the main window: local IPv4 address, computer name and public address.
// Every part is found asynchronously; a part that cannot be found stays empty without a message. The
// public address comes from "/json" of the IP-information service, with a 10-second time-out and an
// answer of at most kMaxAnswerBytes; it is asked for only once allowed (after the log-in).
class InfoLine : public QObject {
    Q_OBJECT

public:
    explicit InfoLine(QObject* parent = nullptr);
    ~InfoLine() override;

    // Starts finding every part again (an earlier public-address request is dropped).
    void refresh(const QUrl& ipInfoBase);

    QString localAddress() const { return m_local; }
    QString computerName() const { return m_computer; }
    QString publicAddress() const { return m_public; }
    bool publicPending() const { return !m_reply.isNull(); }
    void setPublicAllowed(bool allowed) { m_publicAllowed = allowed; }
    bool publicAllowed() const { return m_publicAllowed; }
    // The line in the current language.
    QString text() const;

    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

signals:
    void changed();

private:
    void publicFinished(QNetworkReply* reply);

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    int m_lookupId = -1;
    QString m_local;
    QString m_computer;
    QString m_public;
    bool m_publicAllowed = false;
};
