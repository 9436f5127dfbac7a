#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

#include "PortScanPlan.h"

// One line of the result pane; `open` lines are the red, bold "is openned." lines.
struct ScanLine {
    QString text;
    bool open = false;
    bool operator==(const ScanLine&) const = default;
};

// A row of the table of open ports.
struct OpenPort {
    QString host;
    int port = 0;
    QString description;
};

// Where the scan is: the host being scanned and the port last probed.
struct ScanProgress {
    int hostsDone = 0;
    qsizetype portIndex = 0;
    QString host;
    int port = 0;
};

Q_DECLARE_METATYPE(ScanLine)
Q_DECLARE_METATYPE(OpenPort)
Q_DECLARE_METATYPE(ScanProgress)

// Scans the hosts and ports of a plan with TCP connection attempts on a thread of its own and writes the
// result as lines, in the order of the plan: the header, "Scan " + host, one line per port (closed ones
// only unless `showOnlyOpenPorts`), "Host: … not found " when the host has no address, an empty line
// after each host, then "Scan completed" and "Scan time: …". Stop writes "Scan Aborted" at once and ends
// the scan: a stopped range writes nothing more, a stopped single host still writes the scan time.
// With more than one parallel probe the attempts overlap, but the lines keep the same order.
class PortScanner : public QObject {
    Q_OBJECT

public:
    struct Options {
        int timeoutMs = 100;  // connect time-out of each attempt
        int parallelProbes = 1;
        bool showOnlyOpenPorts = false;
    };

    // What the scanning thread reports (internal).
    struct Event;

    explicit PortScanner(QObject* parent = nullptr);
    ~PortScanner() override;

    // Starts the scan of a valid plan (the header lines are written before it returns). False while
    // another scan runs or when the plan is not valid.
    bool start(const PortScanPlan& plan, const Options& options);
    // Writes "Scan Aborted" and ends the running scan at once; the attempts in flight are abandoned.
    void stop();
    bool running() const { return m_running; }

    // The elapsed time as a time of day in the locale's long time format, 24-hour and without a zone.
    static QString scanTimeText(qint64 milliseconds, const QLocale& locale = QLocale());

signals:
    void linesAdded(const QList<ScanLine>& lines);
    void portFound(const OpenPort& port);
    void progress(const ScanProgress& progress);
    // The scan has ended (after its last lines); `stopped` when Stop ended it.
    void finished(bool stopped);

private:
    struct Shared;
    void deliver(quint64 generation, const QList<Event>& events, bool last);
    void finish(bool stopped);
    void abandonWorker();

    std::shared_ptr<Shared> m_shared;
    quint64 m_generation = 0;
    bool m_running = false;
    bool m_hostOpen = false;
    PortScanPlan m_plan;
    QStringList m_hosts;
    Options m_options;
    QElapsedTimer m_elapsed;
};
