#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

#include "NetToolsHooks.h"
#include "Result.h"

class QWidget;
class ToolJob;

// Wake-up and Arping of the Remote Host Tools: each logs in to the current tunnel's SSH host and runs
// wakeonlan or ifconfig and arping there (exec channels, every argument quoted), off the window's thread,
// writing to the log pane. The tunnel's RemoteHost and RemoteMAC are checked before anything is sent.
class RemoteHostCommands : public QObject {
    Q_OBJECT

public:
    RemoteHostCommands(NetToolsHooks hooks, QObject* parent = nullptr);
    ~RemoteHostCommands() override;

    void WakeupRemoteHost1Click(QWidget* owner);
    void ARPingRemoteHostClick(QWidget* owner);

    bool running() const;

signals:
    void finished();

private:
    // Shows the log pane, the busy cursor and an empty line, then runs the work on the job's thread;
    // ended gets the work's result on the window's thread.
    using Run = std::function<Result(const QString& command, QString& output)>;
    using Work = std::function<Result(const Run& run, const std::function<void(const QString&)>& log)>;
    void start(QWidget* owner, const QString& user, const QString& password, Work work,
               std::function<void(const Result&)> ended);
    // The error in a box and in the log.
    void fail(QWidget* owner, const QString& text);

    NetToolsHooks m_hooks;
    ToolJob* m_job;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};
