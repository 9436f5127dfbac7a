#include "SftpSession.h"

#include <QPointer>
#include <QThread>

#include "SftpControl.h"
#include "SftpWorker.h"

SftpSession::SftpSession(const SftpTarget& target, QObject* parent)
    : QObject(parent), m_target(target), m_control(std::make_shared<SftpControl>()), m_thread(new QThread) {
    qRegisterMetaType<FileListing>();
    qRegisterMetaType<Result>();
    qRegisterMetaType<TransferJob>();
    qRegisterMetaType<TransferStep>();
    qRegisterMetaType<TransferOutcome>();
    qRegisterMetaType<QList<SearchHit>>();
    qRegisterMetaType<PropertyCounts>();
    qRegisterMetaType<SshQuestions>();
    m_thread->setObjectName(QStringLiteral("SftpSession"));
    m_worker = new SftpWorker(target, m_control);
    m_worker->moveToThread(m_thread);
    // The thread and its worker free themselves once the thread has ended.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    connect(m_worker, &SftpWorker::hostKeyQuestion, this,
            [this](quint64, const QString& text) { emit hostKeyQuestion(text); });
    connect(m_worker, &SftpWorker::passphraseQuestion, this,
            [this](quint64, const QString& keyFile, bool again) { emit passphraseQuestion(keyFile, again); });
    connect(m_worker, &SftpWorker::loginQuestions, this,
            [this](quint64, const SshQuestions& questions) { emit loginQuestions(questions); });
    connect(m_worker, &SftpWorker::listed, this, &SftpSession::listed);
    connect(m_worker, &SftpWorker::finished, this, &SftpSession::workerFinished);
    connect(m_worker, &SftpWorker::question, this, &SftpSession::question);
    connect(m_worker, &SftpWorker::step, this, &SftpSession::step);
    connect(m_worker, &SftpWorker::logLine, this, &SftpSession::logLine);
    connect(m_worker, &SftpWorker::transferEnded, this, &SftpSession::transferEnded);
    connect(m_worker, &SftpWorker::fileRead, this, &SftpSession::fileRead);
    connect(m_worker, &SftpWorker::searched, this, &SftpSession::searched);
    connect(m_worker, &SftpWorker::counted, this, &SftpSession::counted);
    m_thread->start();
}

SftpSession::~SftpSession() {
    // Work that is still queued or running is given up; closing alone ends with a proper goodbye.
    if (m_running != m_closing) {
        m_control->abort();
    }
    QMetaObject::invokeMethod(m_worker, &SftpWorker::shutdown, Qt::QueuedConnection);
}

template <typename F>
quint64 SftpSession::queue(F&& call, bool closing) {
    const quint64 request = m_nextRequest++;
    const bool wasBusy = busy();
    m_running.insert(request);
    if (closing) {
        m_closing.insert(request);
    }
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, request, call = std::forward<F>(call)] { call(*worker, request); },
        Qt::QueuedConnection);
    if (!wasBusy) {
        emit busyChanged(true);
    }
    return request;
}

quint64 SftpSession::open() {
    return queue([](SftpWorker& w, quint64 r) { w.open(r); });
}

quint64 SftpSession::list(const QString& path) {
    return queue([path](SftpWorker& w, quint64 r) { w.list(r, path); });
}

quint64 SftpSession::restartSftp() {
    return queue([](SftpWorker& w, quint64 r) { w.restartSftp(r); });
}

quint64 SftpSession::closeSftp() {
    return queue([](SftpWorker& w, quint64 r) { w.closeSftp(r); }, true);
}

quint64 SftpSession::closeAll() {
    return queue([](SftpWorker& w, quint64 r) { w.closeAll(r); }, true);
}

quint64 SftpSession::transfer(const TransferJob& job) {
    return queue([job](SftpWorker& w, quint64 r) { w.transfer(r, job); });
}

quint64 SftpSession::removeRows(const QString& folder, const QList<FileRow>& rows) {
    return queue([folder, rows](SftpWorker& w, quint64 r) { w.removeRows(r, folder, rows); });
}

quint64 SftpSession::readFile(const QString& path) {
    return queue([path](SftpWorker& w, quint64 r) { w.readFile(r, path); });
}

quint64 SftpSession::rename(const QString& from, const QString& to) {
    return queue([from, to](SftpWorker& w, quint64 r) { w.rename(r, from, to); });
}

quint64 SftpSession::makeDir(const QString& path) {
    return queue([path](SftpWorker& w, quint64 r) { w.makeDir(r, path); });
}

quint64 SftpSession::search(const QString& folder, const QList<FileRow>& rows, const QString& pattern, bool subDirs) {
    return queue([folder, rows, pattern, subDirs](SftpWorker& w, quint64 r) { w.search(r, folder, rows, pattern, subDirs); });
}

quint64 SftpSession::count(const QString& folder, const QList<FileRow>& rows) {
    return queue([folder, rows](SftpWorker& w, quint64 r) { w.count(r, folder, rows); });
}

quint64 SftpSession::removeItem(const QString& folder, const FileRow& row) {
    return queue([folder, row](SftpWorker& w, quint64 r) { w.removeItem(r, folder, row); });
}

void SftpSession::answer(int value) {
    m_control->answerValue(value);
}

void SftpSession::setListingFilter(const SftpListingFilter& filter) {
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, filter] { worker->setListingFilter(filter); }, Qt::QueuedConnection);
}

void SftpSession::cancel(quint64 request) {
    if (m_running.contains(request)) {
        m_control->cancel(request);
    }
}

void SftpSession::answerHostKey(bool accept) {
    m_control->answer(accept);
}

void SftpSession::answerPassphrase(const std::optional<QString>& passphrase) {
    m_control->answerTexts(passphrase ? std::optional<QStringList>(QStringList{*passphrase}) : std::nullopt);
}

void SftpSession::answerQuestions(const std::optional<QStringList>& answers) {
    m_control->answerTexts(answers);
}

void SftpSession::workerFinished(quint64 request, const Result& result) {
    m_running.remove(request);
    m_closing.remove(request);
    const bool idle = m_running.isEmpty();
    // A receiver may end the session (and free this object) when it learns the outcome.
    const QPointer<SftpSession> alive(this);
    emit finished(request, result);
    if (alive && idle && m_running.isEmpty()) {
        emit busyChanged(false);
    }
}
