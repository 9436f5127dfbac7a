#include "ReferenceDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

ReferenceDownload::ReferenceDownload(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

ReferenceDownload::~ReferenceDownload() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

bool ReferenceDownload::running() const {
    return !m_reply.isNull();
}

void ReferenceDownload::start(const QUrl& url, const QString& target, qint64 maxBytes) {
    if (running()) {
        return;
    }
    m_error.clear();
    m_maxBytes = maxBytes;
    m_received = 0;
    m_begun = false;
    m_file = std::make_unique<QSaveFile>(target);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString error = m_file->errorString();
        m_file.reset();
        QMetaObject::invokeMethod(this, [this, error] { emit finished(false, error); }, Qt::QueuedConnection);
        return;
    }
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0"));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &ReferenceDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ReferenceDownload::onFinished);
}

void ReferenceDownload::abort() {
    if (m_reply) {
        fail(tr("Aborted"));
    }
}

void ReferenceDownload::fail(const QString& error) {
    if (m_error.isEmpty()) {
        m_error = error;
    }
    if (m_reply && m_reply->isRunning()) {
        // Not from inside the reply's own signal: finished() follows and reports.
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
}

void ReferenceDownload::onReadyRead() {
    if (!m_reply || !m_error.isEmpty()) {
        return;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        fail(QStringLiteral("HTTP %1 %2")
                 .arg(status)
                 .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    if (!m_begun) {
        m_begun = true;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > m_maxBytes) {
            fail(tr("The file is larger than %1 bytes").arg(m_maxBytes));
            return;
        }
        emit workBegin(qMax<qint64>(length, 0));
    }
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_received > m_maxBytes) {
        fail(tr("The file is larger than %1 bytes").arg(m_maxBytes));
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        fail(m_file->errorString());
        return;
    }
    emit work(m_received);
}

void ReferenceDownload::onFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply) {
        return;
    }
    if (m_error.isEmpty() && reply->error() != QNetworkReply::NoError) {
        m_error = reply->errorString();
    }
    if (m_error.isEmpty()) {
        onReadyRead();  // what is left of the body
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_error.isEmpty() && status != 200) {
        m_error = QStringLiteral("HTTP %1").arg(status);
    }
    if (m_error.isEmpty() && !m_file->commit()) {
        m_error = m_file->errorString();
    }
    if (!m_error.isEmpty()) {
        m_file->cancelWriting();
        m_file->commit();  // only removes the temporary file
    }
    m_file.reset();
    m_reply = nullptr;
    reply->deleteLater();
    if (m_begun || !m_error.isEmpty()) {
        emit workEnd();
    }
    emit finished(m_error.isEmpty(), m_error);
}
