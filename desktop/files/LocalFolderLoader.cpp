#include "LocalFolderLoader.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <optional>

#include "LocalLister.h"

void LocalFolderLoader::load(const QString& path, const QString& selectName) {
    using Outcome = std::optional<FileListing>;
    const quint64 generation = ++m_generation;
    auto promise = std::make_shared<QPromise<Outcome>>();
    // The watcher belongs to this object: once it is gone, nothing comes back.
    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, path, selectName] {
        const QFuture<Outcome> future = watcher->future();
        const Outcome outcome = future.resultCount() > 0 ? future.result() : Outcome();
        watcher->deleteLater();
        --m_running;
        if (generation == m_generation) {
            if (outcome) {
                emit listed(*outcome, selectName);
            } else {
                emit missing(path);
            }
        }
        if (m_running == 0) {
            emit busyChanged(false);
        }
    });
    watcher->setFuture(promise->future());
    if (m_running++ == 0) {
        emit busyChanged(true);
    }
    QThreadPool::globalInstance()->start([promise, path] {
        promise->start();
        promise->addResult(LocalLister::list(path));
        promise->finish();
    });
}
