#include "BackgroundCall.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

ServerAnswer BackgroundCall::run(Work work) {
    auto answer = std::make_shared<ServerAnswer>();
    std::unique_ptr<QThread> thread(QThread::create([answer, work = std::move(work)] { *answer = work(); }));
    QEventLoop loop;
    // finished() comes from the worker thread, so it reaches the loop as a queued event: it cannot be lost
    // even when the work ends before the loop runs.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    return *answer;
}
