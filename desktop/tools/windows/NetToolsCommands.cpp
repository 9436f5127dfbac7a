#include "NetToolsCommands.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include "Dialogs.h"
#include "DnsRecordQuery.h"
#include "HostKeyStore.h"
#include "IcmpProbe.h"
#include "PingTrace.h"
#include "RemoteCommand.h"
#include "RemotePrompts.h"
#include "TfmFileView.h"
#include "ToolJob.h"
#include "ToolViewer.h"
#include "ToolsSettings.h"
#include "ValueChecks.h"

namespace {
constexpr int kDnsTimeoutMs = 3000;
constexpr int kRemoteTimeoutSeconds = 5;
}  // namespace

NetToolsCommands::NetToolsCommands(NetToolsHooks hooks, ToolViewer* viewer, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_viewer(viewer), m_dns(new ToolJob(this)),
      m_remote(new ToolJob(this)) {
    connect(m_dns, &ToolJob::finished, this, &NetToolsCommands::dnsFinished);
}

NetToolsCommands::~NetToolsCommands() = default;

bool NetToolsCommands::dnsRunning() const {
    return m_dns->running();
}

bool NetToolsCommands::remoteRunning() const {
    return m_remote->running();
}

std::optional<QString> NetToolsCommands::promptHost(QWidget* owner, const QString& caption) {
    QString& remembered = *m_hooks.strtools;
    if (!m_hooks.fromLogin()) {
        const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
        remembered = current ? current->SSHHost : QString();
    }
    if (remembered.trimmed().isEmpty()) {
        remembered = ToolsSettings::defaultHost();
    }
    const std::optional<QString> answer = Dialogs::instance().input(owner, caption, tr("Host"), remembered);
    if (!answer || answer->isEmpty()) {
        return std::nullopt;
    }
    remembered = *answer;
    if (!IsValidIPv4(*answer) && !IsValidHostName(*answer)) {
        Dialogs::error(owner, (tr("Ivalid host:") + QStringLiteral("\n\r")) + *answer);
        return std::nullopt;
    }
    return answer;
}

void NetToolsCommands::Ping1Click(QWidget* owner) {
    if (const std::optional<QString> host = promptHost(owner, QStringLiteral("Ping"))) {
        MyPing(*host);
    }
}

void NetToolsCommands::raceroute1Click(QWidget* owner) {
    if (const std::optional<QString> host = promptHost(owner, QStringLiteral("Traceroute"))) {
        MyTraceroute(owner, *host);
    }
}

void NetToolsCommands::PingSSHHost1Click(QWidget*) {
    if (const std::optional<TunnelRecord> current = m_hooks.currentTunnel()) {
        MyPing(current->SSHHost);
    }
}

void NetToolsCommands::traceroute1Click(QWidget* owner) {
    if (const std::optional<TunnelRecord> current = m_hooks.currentTunnel()) {
        MyTraceroute(owner, current->SSHHost);
    }
}

void NetToolsCommands::MyPing(const QString& HOST) {
    disconnect(m_traceEnd);
    m_viewer->open(QStringLiteral("Ping ") + HOST);
    auto probe = std::make_shared<IcmpProbe>();
    m_viewer->job()->start(
        [probe, HOST](const ToolJob::Output& out, const ToolJob::Post&) {
            PingTrace::ping(HOST, *probe, out);
            return Result::success();
        },
        [probe] { probe->cancel(); });
}

void NetToolsCommands::MyTraceroute(QWidget* owner, const QString& HOST) {
    m_viewer->open(QStringLiteral("Traceroute ") + HOST);
    auto probe = std::make_shared<IcmpProbe>();
    ToolJob* job = m_viewer->job();
    QPointer<QWidget> box(owner);
    // One connection per run: the job reports this trace's end and nothing after.
    disconnect(m_traceEnd);
    m_traceEnd = connect(job, &ToolJob::finished, this, [this, box, probe](const Result& result) {
        disconnect(m_traceEnd);
        if (probe->cancelled()) {
            return;
        }
        TfmFileView* view = m_viewer->view();
        if (result) {
            view->appendLine(QString());
            view->appendLine(QStringLiteral("Trace complete."));
        } else {
            view->appendLine(result.error());
            Dialogs::error(box, result.error());
        }
    });
    job->start(
        [probe, HOST](const ToolJob::Output& out, const ToolJob::Post&) {
            out(QStringLiteral("Tracing route to ") + HOST);
            out(QStringLiteral("over a maximum of %1 hops:").arg(PingTrace::kHopLimit));
            out(QString());
            return PingTrace::trace(HOST, *probe, out);
        },
        [probe] { probe->cancel(); });
}

void NetToolsCommands::DNSRecordQuery1Click(QWidget*) {
    const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
    if (!current || m_dns->running()) {
        return;  // one query run at a time; it ends within 21 time-outs
    }
    m_dns->stop();  // joins the thread of the run that ended
    m_hooks.showRecords();
    QTreeWidget* list = m_hooks.records;
    list->clear();
    const QString server = ToolsSettings::dnsResolver();
    const int port = ToolsSettings::dnsPort();
    const QString host = current->SSHHost;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_dnsCancel = cancelled;
    QPointer<QTreeWidget> target(list);
    m_dns->start(
        [=](const ToolJob::Output&, const ToolJob::Post& post) {
            for (int type = DnsRecordQuery::kFirstType; type <= DnsRecordQuery::kLastType && !*cancelled; ++type) {
                const DnsRecordQuery::Response r = DnsRecordQuery::query(server, port, host, type, kDnsTimeoutMs);
                post([target, r] {
                    if (!target) {
                        return;
                    }
                    auto row = [&](const QStringList& columns) { target->addTopLevelItem(new QTreeWidgetItem(columns)); };
                    const QString id = QString::number(r.requestId);
                    if (r.statusCode != 0) {
                        row({id, QStringLiteral("-"), QStringLiteral("N/A"), QStringLiteral("N/A")});
                    }
                    for (const DnsRecordQuery::Record& record : r.records) {
                        for (qsizetype f = 0; f < record.fields.size(); ++f) {
                            const DnsRecordQuery::Field& field = record.fields.at(f);
                            row({f == 0 ? id : QString(), f == 0 ? record.typeName : QString(), field.name, field.value});
                        }
                    }
                    for (int c = 0; c < target->columnCount(); ++c) {
                        target->resizeColumnToContents(c);
                    }
                });
            }
            return Result::success();
        },
        [cancelled] { *cancelled = true; });
}

void NetToolsCommands::PingRemoteHost1Click(QWidget* owner) {
    const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
    if (!current || m_remote->running()) {
        return;
    }
    QString user;
    QString password;
    if (!m_hooks.userPass(user, password)) {
        return;
    }
    m_hooks.showLog();
    QPointer<QWidget> box(owner);
    QString command;
    // The remote host goes to the SSH host's shell: only a valid address or host name, quoted.
    if (!RemoteCommand::pingCommand(current->RemoteHost, command)) {
        const QString text = (tr("Ivalid host:") + QStringLiteral("\n\r")) + current->RemoteHost;
        Dialogs::error(box, text);
        m_hooks.log(text);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_hooks.log(QString());
    RemoteCommand::Target target{current->SSHHost, current->SSHPort, user, password, kRemoteTimeoutSeconds,
                                 m_hooks.keyFile ? m_hooks.keyFile(*current) : QString()};
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_remoteCancel = cancelled;
    HostKeyStore* keys = m_hooks.keys;
    const NetToolsHooks hooks = m_hooks;
    auto output = std::make_shared<QString>();
    auto ended = std::make_shared<QMetaObject::Connection>();
    *ended = connect(m_remote, &ToolJob::finished, this, [this, box, ended, output](const Result& result) {
        disconnect(*ended);
        QApplication::restoreOverrideCursor();
        if (result) {
            // The whole output as one block; its last line break is the one the log adds.
            QString block = *output;
            if (block.endsWith(QLatin1Char('\n'))) {
                block.chop(1);
            }
            m_hooks.log(block);
            m_hooks.log(QStringLiteral("Ping completed"));
        } else {
            Dialogs::error(box, result.error());
            m_hooks.log(result.error());
        }
        emit remoteFinished();
    });
    m_remote->start(
        [=](const ToolJob::Output&, const ToolJob::Post& post) {
            QString text;
            const Result r =
                RemoteCommand::run(target, command, *keys, remotePrompts(hooks, post, cancelled), *cancelled, text);
            *output = text;
            return r;
        },
        [cancelled] { *cancelled = true; });
}
