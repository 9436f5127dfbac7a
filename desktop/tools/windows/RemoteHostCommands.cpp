#include "RemoteHostCommands.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "Dialogs.h"
#include "HostKeyStore.h"
#include "RemoteCommand.h"
#include "RemoteHostTools.h"
#include "RemotePrompts.h"
#include "ToolJob.h"
#include "ValueChecks.h"

namespace {

constexpr int kTimeoutSeconds = 5;

// A command's output as one block of the log: its last line break is the one the log adds.
QString block(QString output) {
    if (output.endsWith(QLatin1Char('\n'))) {
        output.chop(1);
    }
    return output;
}

}  // namespace

RemoteHostCommands::RemoteHostCommands(NetToolsHooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_job(new ToolJob(this)) {
    connect(m_job, &ToolJob::line, this, [this](const QString& text) { m_hooks.log(text); });
}

RemoteHostCommands::~RemoteHostCommands() = default;

bool RemoteHostCommands::running() const {
    return m_job->running();
}

void RemoteHostCommands::fail(QWidget* owner, const QString& text) {
    Dialogs::error(owner, text);
    m_hooks.log(text);
}

void RemoteHostCommands::WakeupRemoteHost1Click(QWidget* owner) {
    const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
    if (!current || running()) {
        return;
    }
    QString user;
    QString password;
    if (!m_hooks.userPass(user, password)) {
        return;
    }
    if (current->RemoteMAC.trimmed().isEmpty()) {
        Dialogs::information(owner, tr("Enter valid Remote Mac Address!"));
        return;
    }
    // A MAC or host stored by an older database or an import never reaches the SSH host's shell unchecked.
    QString command;
    if (const Result r = RemoteHostTools::wakeCommand(current->RemoteHost, current->RemoteMAC, command); !r) {
        m_hooks.showLog();
        fail(owner, r.error());
        return;
    }
    start(
        owner, user, password,
        [command](const Run& run, const std::function<void(const QString&)>& log) {
            QString output;
            const Result r = run(command, output);
            if (r) {
                log(block(output));
            }
            return r;
        },
        [this](const Result& r) {
            if (r) {
                m_hooks.log(QString());
            }
        });
}

void RemoteHostCommands::ARPingRemoteHostClick(QWidget* owner) {
    const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
    if (!current || running()) {
        return;
    }
    QString user;
    QString password;
    if (!m_hooks.userPass(user, password)) {
        return;
    }
    const QString host = current->RemoteHost;
    if (!IsValidHost(host)) {
        m_hooks.showLog();
        fail(owner, tr("Ivalid host:") + QStringLiteral("\n\r") + host);
        return;
    }
    start(
        owner, user, password,
        [host](const Run& run, const std::function<void(const QString&)>& log) {
            QString output;
            if (Result r = run(QStringLiteral("ifconfig"), output); !r) {
                return r;
            }
            const RemoteHostTools::Interface found = RemoteHostTools::findInterface(output, host);
            switch (found.status) {
            case RemoteHostTools::Interface::Status::NotOnNetwork:
                log(RemoteHostTools::notOnNetworkLine(host));
                return Result::success();
            case RemoteHostTools::Interface::Status::Failed:
                return Result::failure(found.error);
            case RemoteHostTools::Interface::Status::Found:
                break;
            }
            QString command;
            if (Result r = RemoteHostTools::arpingCommand(host, found.name, command); !r) {
                return r;
            }
            output.clear();
            const Result r = run(command, output);
            if (r) {
                log(block(output));
            }
            return r;
        },
        [this](const Result& r) {
            if (r) {
                m_hooks.log(QStringLiteral("ARPING completed"));
            }
        });
}

void RemoteHostCommands::start(QWidget* owner, const QString& user, const QString& password, Work work,
                               std::function<void(const Result&)> ended) {
    m_job->stop();  // joins the thread of the run that ended
    m_hooks.showLog();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_hooks.log(QString());
    const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
    const QString keyFile = m_hooks.keyFile ? m_hooks.keyFile(*current) : QString();
    const RemoteCommand::Target target{current->SSHHost, current->SSHPort, user, password, kTimeoutSeconds, keyFile};
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancelled;
    HostKeyStore* keys = m_hooks.keys;
    const NetToolsHooks hooks = m_hooks;
    QPointer<QWidget> box(owner);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_job, &ToolJob::finished, this, [this, box, connection, ended](const Result& r) {
        disconnect(*connection);
        QApplication::restoreOverrideCursor();
        if (!r) {
            fail(box, r.error());
        }
        ended(r);
        emit finished();
    });
    m_job->start(
        [=](const ToolJob::Output& out, const ToolJob::Post& post) {
            // One log-in for every command of the run.
            return RemoteCommand::session(target, *keys, remotePrompts(hooks, post, cancelled), *cancelled,
                                          [&](const RemoteCommand::Exec& exec) { return work(exec, out); });
        },
        [cancelled] { *cancelled = true; });
}
