#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

#include "Result.h"

// One tool run on a thread of its own. The work writes lines through the function it is given; they
// arrive as line() signals on the job's thread, in order, followed by finished(). stop() asks the work to
// end (through the cancel function given at start) and waits for its thread. The job owns its thread:
// deleting the job stops it.
class ToolJob : public QObject {
    Q_OBJECT

public:
    using Output = std::function<void(const QString& line)>;
    // Runs a function on the job's thread (dropped when the run was stopped meanwhile).
    using Post = std::function<void(std::function<void()>)>;
    using Work = std::function<Result(const Output& out, const Post& post)>;

    explicit ToolJob(QObject* parent = nullptr);
    ~ToolJob() override;

    void start(Work work, std::function<void()> cancel);
    void stop();
    bool running() const { return m_running; }

signals:
    void line(const QString& text);
    void finished(const Result& result);

private:
    std::thread m_thread;
    std::function<void()> m_cancel;
    bool m_running = false;
    // Lines posted by a stopped run are dropped: each run has its own generation.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};
