#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// One download of a reference list over HTTP(S): certificates checked, redirects not followed, the
// body bounded. The body goes to a temporary file beside the target that replaces the target only when
// the whole body arrived with a success status; any failure or an abort leaves the old file as it was.
class ReferenceDownload : public QObject {
    Q_OBJECT

public:
    explicit ReferenceDownload(QObject* parent = nullptr);
    ~ReferenceDownload() override;

    // Starts the download; finished() follows (also for an address that cannot be fetched).
    void start(const QUrl& url, const QString& target, qint64 maxBytes);
    // Ends the transfer at once as a failure.
    void abort();
    bool running() const;

signals:
    // The size announced by the server (0 when unknown) once the answer starts.
    void workBegin(qint64 max);
    void work(qint64 count);
    void workEnd();
    void finished(bool ok, const QString& error);

private:
    void onReadyRead();
    void onFinished();
    void fail(const QString& error);

    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QString m_error;
    qint64 m_maxBytes = 0;
    qint64 m_received = 0;
    bool m_begun = false;
};
