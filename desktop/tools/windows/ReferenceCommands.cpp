#include "ReferenceCommands.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "Clock.h"
#include "Dialogs.h"
#include "MacLookup.h"
#include "NetToolsCommands.h"
#include "ReferenceDownload.h"
#include "ReferenceLists.h"
#include "TFrmProgress.h"
#include "TfmFileView.h"
#include "ToolJob.h"
#include "ToolViewer.h"
#include "ToolsSettings.h"
#include "ValueChecks.h"
#include "WhoisLookup.h"

namespace {
const char* const kDefaultMac = "00:24:1D:44:55:66";
}

ReferenceCommands::ReferenceCommands(const QString& dataFolder, NetToolsHooks hooks, ToolViewer* viewer,
                                     NetToolsCommands* prompts, QWidget* owner)
    : QObject(owner), m_dataFolder(dataFolder), m_hooks(std::move(hooks)), m_viewer(viewer), m_prompts(prompts),
      m_owner(owner), m_download(new ReferenceDownload(this)) {
    connect(m_download, &ReferenceDownload::workBegin, this, [this](qint64 max) {
        if (m_progress && m_showProgress) {
            m_progress->ProgressDown()->setMaximum(int(qMin<qint64>(max, INT_MAX)));
            m_progress->BAbort()->setText(tr("Abort"));
            m_progress->setAbortMode(true);
        }
    });
    connect(m_download, &ReferenceDownload::work, this, [this](qint64 count) {
        if (m_progress && m_showProgress) {
            m_progress->ProgressDown()->setValue(int(qMin<qint64>(count, m_progress->ProgressDown()->maximum())));
        }
    });
    connect(m_download, &ReferenceDownload::workEnd, this, [this] {
        if (m_progress) {
            m_progress->BAbort()->setText(tr("Exit"));
            m_progress->setAbortMode(false);
        }
    });
}

ReferenceCommands::~ReferenceCommands() = default;

TFrmProgress* ReferenceCommands::progress() const {
    return m_progress;
}

bool ReferenceCommands::downloading() const {
    return m_download->running();
}

void ReferenceCommands::WhoIS2Click() {
    if (const std::optional<QString> host = m_prompts->promptHost(m_owner, QStringLiteral("WhoIS"))) {
        MyWhois(*host);
    }
}

void ReferenceCommands::WhoIS1Click() {
    if (const std::optional<TunnelRecord> current = m_hooks.currentTunnel()) {
        MyWhois(current->SSHHost);
    }
}

void ReferenceCommands::MACAddressLookup2Click() {
    QString& remembered = *m_hooks.strtools1;
    if (!m_hooks.fromLogin()) {
        const std::optional<TunnelRecord> current = m_hooks.currentTunnel();
        remembered = current ? current->RemoteMAC : QString();
    }
    if (remembered.trimmed().isEmpty()) {
        remembered = QLatin1String(kDefaultMac);
    }
    const std::optional<QString> answer =
        Dialogs::instance().input(m_owner, tr("MAC Address Lookup"), QStringLiteral("MAC"), remembered);
    if (!answer || answer->isEmpty()) {
        return;
    }
    remembered = *answer;
    if (!IsValidMAC(*answer)) {
        Dialogs::error(m_owner, tr("Invalid MAC address."));
        return;
    }
    MyMACLoockup(*answer);
}

void ReferenceCommands::MACAddressLookup1Click() {
    if (const std::optional<TunnelRecord> current = m_hooks.currentTunnel()) {
        MyMACLoockup(current->RemoteMAC);
    }
}

void ReferenceCommands::freshness(int whatDb, const QString& shownName, std::function<void()> next) {
    if (!ReferenceLists::outOfDate(ReferenceLists::path(m_dataFolder, whatDb), Clock::current().now())) {
        next();
        return;
    }
    const QString text = tr("File ") + shownName + tr(" is out of date.") + QStringLiteral("\n\r") + tr("Download file?");
    if (!Dialogs::question(m_owner, text)) {
        next();
        return;
    }
    UpdateDB_MAC_IP_HOST(whatDb, true, [this, next = std::move(next)](bool) {
        if (m_progress) {
            m_progress->close();
        }
        next();
    });
}

void ReferenceCommands::MyWhois(const QString& HOST) {
    m_viewer->open(QStringLiteral("Whois ") + HOST);
    const bool address = IsValidIPv4(HOST);
    const int whatDb = address ? ReferenceLists::kAddressSpace : ReferenceLists::kTldServers;
    freshness(whatDb, ReferenceLists::fileName(whatDb), [this, HOST, address, whatDb] {
        QFile list(ReferenceLists::path(m_dataFolder, whatDb));
        if (!list.open(QIODevice::ReadOnly)) {
            const QString error = tr("Cannot open file %1: %2").arg(list.fileName(), list.errorString());
            m_viewer->view()->appendLine(error);
            Dialogs::error(m_owner, error);
            emit lookupFinished();
            return;
        }
        const QString text = QString::fromUtf8(list.readAll());
        QString server = address ? WhoisLookup::serverForAddress(text, HOST) : WhoisLookup::serverForDomain(text, HOST);
        QString note;
        if (server.isEmpty()) {
            server = ToolsSettings::whoisFallbackServer();
            note = tr("No whois server is listed for %1; the answer comes from %2.").arg(HOST, server) +
                   QStringLiteral("\n\n");
        }
        const int port = ToolsSettings::whoisPort();
        const int timeoutMs = ToolsSettings::whoisTimeoutSeconds() * 1000;
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        auto reply = std::make_shared<QString>();
        ToolJob* job = m_viewer->job();
        disconnect(m_jobEnd);
        m_jobEnd = connect(job, &ToolJob::finished, this, [this, reply, note, cancelled](const Result& result) {
            disconnect(m_jobEnd);
            if (*cancelled) {
                return;
            }
            if (result) {
                m_viewer->view()->setText(note + *reply);
            } else {
                m_viewer->view()->setText(note + result.error());
                Dialogs::error(m_owner, result.error());
            }
            emit lookupFinished();
        });
        job->start(
            [=](const ToolJob::Output&, const ToolJob::Post&) {
                return WhoisLookup::query(server, port, HOST, timeoutMs, *cancelled, *reply);
            },
            [cancelled] { *cancelled = true; });
    });
}

void ReferenceCommands::MyMACLoockup(const QString& MYMAC) {
    if (MYMAC.trimmed().isEmpty()) {
        Dialogs::information(m_owner, tr("Enter valid Remote Mac Address!"));
        return;
    }
    m_viewer->open(tr("MAC Address Lookup") + QLatin1Char(' ') + MYMAC);
    freshness(ReferenceLists::kOui, QStringLiteral("OUI.TXT"), [this, MYMAC] {
        const QString path = ReferenceLists::path(m_dataFolder, ReferenceLists::kOui);
        const QString key = MacLookup::key(MYMAC);
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        const QString cannotOpen = tr("Cannot open file %1: %2");
        ToolJob* job = m_viewer->job();
        disconnect(m_jobEnd);
        m_jobEnd = connect(job, &ToolJob::finished, this, [this, cancelled](const Result& result) {
            disconnect(m_jobEnd);
            if (*cancelled) {
                return;
            }
            if (!result) {
                m_viewer->view()->appendLine(result.error());
                Dialogs::error(m_owner, result.error());
            }
            emit lookupFinished();
        });
        job->start(
            [=](const ToolJob::Output& out, const ToolJob::Post&) {
                QFile registry(path);
                if (!registry.open(QIODevice::ReadOnly)) {
                    return Result::failure(cannotOpen.arg(path, registry.errorString()));
                }
                for (const QString& line : MacLookup::lookup(registry, key)) {
                    out(line);
                }
                return Result::success();
            },
            [cancelled] { *cancelled = true; });
    });
}

void ReferenceCommands::UpdateDB_MAC_IP_HOST(int WhatDB, bool WithProgressBar, std::function<void(bool)> done) {
    if (m_download->running()) {
        return;
    }
    const QString name = ReferenceLists::fileName(WhatDB);
    m_showProgress = WithProgressBar;
    if (WithProgressBar) {
        if (!m_progress) {
            m_progress = new TFrmProgress(m_owner);
            connect(m_progress, &TFrmProgress::abortRequested, m_download, &ReferenceDownload::abort);
        }
        m_progress->setWindowTitle(tr("Download ") + name);
        m_progress->SMessage()->setText(tr("Downloading..."));
        m_progress->BAbort()->setText(tr("Abort"));
        // The button says Abort from the start, so it aborts from the start.
        m_progress->setAbortMode(true);
        m_progress->ProgressDown()->setMaximum(0);
        m_progress->ProgressDown()->setValue(0);
        m_progress->show();
    }
    auto ended = std::make_shared<QMetaObject::Connection>();
    *ended = connect(m_download, &ReferenceDownload::finished, this,
                     [this, ended, WithProgressBar, done = std::move(done)](bool ok, const QString&) {
                         disconnect(*ended);
                         if (WithProgressBar && m_progress) {
                             m_progress->SMessage()->setText(ok ? tr("Download is completed!")
                                                                : tr("Download is failed!"));
                             m_progress->BAbort()->setText(tr("Exit"));
                             m_progress->setAbortMode(false);
                             if (m_progress->ProgressDown()->maximum() == 0) {
                                 m_progress->ProgressDown()->setMaximum(1);  // stop the busy bar
                             }
                         }
                         if (done) {
                             done(ok);
                         }
                     });
    m_download->start(QUrl(ToolsSettings::referenceListUrl(WhatDB)), ReferenceLists::path(m_dataFolder, WhatDB),
                      ToolsSettings::downloadMaxBytes());
}
