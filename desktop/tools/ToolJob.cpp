#include "ToolJob.h"

#include <QMetaObject>
#include <QPointer>

ToolJob::ToolJob(QObject* parent) : QObject(parent) {}

ToolJob::~ToolJob() {
    stop();
}

void ToolJob::start(Work work, std::function<void()> cancel) {
    stop();
    m_cancel = std::move(cancel);
    m_running = true;
    const int generation = ++*m_generation;
    std::weak_ptr<int> current = m_generation;
    QPointer<ToolJob> self(this);
    auto post = [self, current, generation](std::function<void(ToolJob&)> f) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, current, generation, f = std::move(f)] {
                const auto g = current.lock();
                if (self && g && *g == generation) {
                    f(*self);
                }
            },
            Qt::QueuedConnection);
    };
    m_thread = std::thread([work = std::move(work), post] {
        const Post toJob = [&post](std::function<void()> f) { post([f = std::move(f)](ToolJob&) { f(); }); };
        const Result result = work(
            [&post](const QString& text) { post([text](ToolJob& job) { emit job.line(text); }); }, toJob);
        post([result](ToolJob& job) {
            job.m_running = false;
            emit job.finished(result);
        });
    });
}

void ToolJob::stop() {
    if (m_thread.joinable()) {
        if (m_cancel) {
            m_cancel();
        }
        m_thread.join();
    }
    if (m_running) {
        ++*m_generation;  // what the stopped run still posted is dropped
        m_running = false;
    }
    m_cancel = nullptr;
}
