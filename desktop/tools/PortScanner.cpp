#include "PortScanner.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTime>

#include <functional>
#include <optional>

#include "KnownPorts.h"
#include "TcpProbe.h"

// What the scanning thread and the scanner share. The thread posts to `receiver` only while holding the
// mutex, and the scanner clears it (under the mutex) before it goes or abandons the thread.
struct PortScanner::Shared {
    QMutex mutex;
    PortScanner* receiver = nullptr;
    TcpProbe probe;
};

struct PortScanner::Event {
    enum Kind { HostStarted, PortDone, HostNotFound, HostEnded };
    Kind kind = HostStarted;
    int host = 0;
    qsizetype index = 0;
    bool open = false;
};

namespace {

// Sends the thread's events to the scanner in batches: at most every few milliseconds while answers come
// fast, and before the thread waits for a slow answer, so the window sees each step without a flood.
class EventSender {
public:
    using Event = PortScanner::Event;
    using Post = std::function<void(const QList<Event>&, bool)>;
    explicit EventSender(Post post) : m_post(std::move(post)) { m_sinceSend.start(); }

    void add(const Event& e) {
        m_pending.append(e);
        if (m_sinceSend.elapsed() >= 40) {
            send(false);
        }
    }
    void beforeWait() {
        if (!m_pending.isEmpty() && m_sinceSend.elapsed() >= 10) {
            send(false);
        }
    }
    void send(bool last) {
        m_post(m_pending, last);
        m_pending.clear();
        m_sinceSend.restart();
    }

private:
    Post m_post;
    QList<Event> m_pending;
    QElapsedTimer m_sinceSend;
};

}  // namespace

PortScanner::PortScanner(QObject* parent) : QObject(parent) {
    qRegisterMetaType<ScanLine>();
    qRegisterMetaType<OpenPort>();
    qRegisterMetaType<ScanProgress>();
}

PortScanner::~PortScanner() {
    abandonWorker();
}

void PortScanner::abandonWorker() {
    if (!m_shared) {
        return;
    }
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->receiver = nullptr;
    }
    m_shared->probe.cancel();
    m_shared.reset();
}

bool PortScanner::start(const PortScanPlan& plan, const Options& options) {
    if (m_running || !plan.ok()) {
        return false;
    }
    m_running = true;
    m_hostOpen = false;
    m_plan = plan;
    m_hosts = plan.hosts();
    m_options = options;
    m_elapsed.start();
    const quint64 generation = ++m_generation;

    QList<ScanLine> header;
    for (const QString& line : plan.header) {
        header.append({line, false});
    }
    emit linesAdded(header);

    auto shared = std::make_shared<Shared>();
    shared->receiver = this;
    m_shared = shared;
    const QStringList hosts = m_hosts;
    const QList<quint16> ports = plan.ports;
    QThread* thread = QThread::create([shared, generation, hosts, ports, options] {
        EventSender sender([&](const QList<Event>& events, bool last) {
            QMutexLocker lock(&shared->mutex);
            if (PortScanner* r = shared->receiver) {
                QMetaObject::invokeMethod(
                    r, [r, generation, events, last] { r->deliver(generation, events, last); }, Qt::QueuedConnection);
            }
        });
        for (int h = 0; h < hosts.size() && !shared->probe.cancelled(); ++h) {
            sender.add({Event::HostStarted, h, 0, false});
            sender.beforeWait();  // the host's line shows while its name is looked up
            const TcpProbe::Target target = TcpProbe::resolve(hosts[h]);
            if (target.status == TcpProbe::Target::NotFound) {
                sender.add({Event::HostNotFound, h, 0, false});
            } else if (target.status == TcpProbe::Target::Failed) {
                // Any failure but an unknown host counts as a closed port.
                for (qsizetype i = 0; i < ports.size() && !shared->probe.cancelled(); ++i) {
                    sender.add({Event::PortDone, h, i, false});
                }
            } else {
                shared->probe.probe(
                    target, ports, options.parallelProbes, options.timeoutMs,
                    [&](qsizetype i, const TcpProbe::Attempt& a) {
                        sender.add({Event::PortDone, h, i, a.outcome == TcpProbe::Outcome::Open});
                    },
                    [&] { sender.beforeWait(); });
            }
            if (shared->probe.cancelled()) {
                break;
            }
            sender.add({Event::HostEnded, h, 0, false});
        }
        sender.send(true);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return true;
}

void PortScanner::stop() {
    if (!m_running) {
        return;
    }
    abandonWorker();
    emit linesAdded({{QStringLiteral("Scan Aborted"), false}});
    finish(true);
}

void PortScanner::deliver(quint64 generation, const QList<Event>& events, bool last) {
    const auto current = [this, generation] { return generation == m_generation && m_running; };
    if (!current()) {
        return;
    }
    QList<ScanLine> lines;
    std::optional<ScanProgress> where;
    for (const Event& e : events) {
        const QString& host = m_hosts[e.host];
        switch (e.kind) {
            case Event::HostStarted:
                m_hostOpen = true;
                lines.append({QStringLiteral("Scan ") + host, false});
                where = ScanProgress{e.host, 0, host, 0};
                break;
            case Event::PortDone: {
                const int port = m_plan.ports[e.index];
                const QString description = KnownPorts::GetPortDescription(port);
                const QString start = QStringLiteral("Port ") + QString::number(port) + description;
                if (e.open) {
                    lines.append({start + QStringLiteral(" is openned."), true});
                    // The table row goes with the line: flush the lines first so the two stay in step.
                    emit linesAdded(lines);
                    lines.clear();
                    if (!current()) {
                        return;  // stopped from a slot of the signal
                    }
                    emit portFound({host, port, description});
                    if (!current()) {
                        return;
                    }
                } else if (!m_options.showOnlyOpenPorts) {
                    lines.append({start + QStringLiteral(" is closed."), false});
                }
                where = ScanProgress{e.host, e.index, host, port};
                break;
            }
            case Event::HostNotFound:
                lines.append({QStringLiteral("Host: ") + host + QStringLiteral(" not found "), false});
                break;
            case Event::HostEnded:
                m_hostOpen = false;
                lines.append({QString(), false});
                where = ScanProgress{e.host + 1, where ? where->portIndex : 0, host, where ? where->port : 0};
                break;
        }
    }
    if (!lines.isEmpty()) {
        emit linesAdded(lines);
    }
    if (where && current()) {
        emit progress(*where);
    }
    if (last && current()) {
        m_shared.reset();
        finish(false);
    }
}

void PortScanner::finish(bool stopped) {
    QList<ScanLine> lines;
    if (stopped && m_hostOpen) {
        lines.append({QString(), false});  // the end of the host that was being scanned
    }
    if (!stopped) {
        lines.append({QStringLiteral("Scan completed"), false});
    }
    // A stopped range leaves at once, without the scan time.
    if (!(stopped && m_plan.range)) {
        lines.append({QStringLiteral("Scan time: ") + scanTimeText(m_elapsed.elapsed()), false});
    }
    m_running = false;
    m_hostOpen = false;
    emit linesAdded(lines);
    emit finished(stopped);
}

QString PortScanner::scanTimeText(qint64 milliseconds, const QLocale& locale) {
    // The locale's long time format, less its AM/PM and time zone, with hours counted 0..23.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    format.remove(QLatin1String("AP"), Qt::CaseInsensitive);
    format.replace(QLatin1Char('h'), QLatin1Char('H'));
    format = format.trimmed();
    const QTime time = QTime(0, 0).addMSecs(milliseconds % (24LL * 3600 * 1000));
    return locale.toString(time, format.isEmpty() ? QStringLiteral("HH:mm:ss") : format);
}
