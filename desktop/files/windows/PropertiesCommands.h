#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

#include "FileRow.h"
#include "FileSearch.h"
#include "Result.h"
#include "TFrmSFTPProperties.h"

class QThread;
class TFrmSFTP;

// Properties of the file manager: counts what the focused pane's selected rows hold (local folders on a
// thread of its own, remote ones on the SFTP session's thread) behind the working panel, builds the
// summary and shows it in a new properties dialog, not modal. Stop ends it without a dialog.
class PropertiesCommands : public QObject {
    Q_OBJECT

public:
    explicit PropertiesCommands(TFrmSFTP& window);
    ~PropertiesCommands() override;

    void attachSession();
    void AcPropertiesExecute();
    bool busy() const { return m_running; }
    // The summary of the last count (Location, Contains and Size lines).
    const QString& GlFileProperties() const { return m_summary; }

    // "Location: …", "Contains: n Files, m Folders", "Size: 1.5 KB (1,536 bytes)" in the current language;
    // the exact count with the locale's thousands separators.
    static QString summary(const QString& location, const PropertyCounts& counts, const QLocale& locale = QLocale());

signals:
    // A Properties action ended: the dialog it showed, or nullptr (stopped, failed, nothing selected,
    // the parent entry alone).
    void propertiesEnded(TFrmSFTPProperties* dialog);

private:
    void stop();
    void counted(const PropertyCounts& counts, bool complete);
    void remoteCounted(quint64 request, const PropertyCounts& counts);
    void remoteFinished(quint64 request, const Result& result);
    void joinThread();

    TFrmSFTP& m_window;
    bool m_running = false;
    std::shared_ptr<std::atomic_bool> m_stop;
    QThread* m_thread = nullptr;
    quint64 m_request = 0;
    PropertyCounts m_remoteCounts;
    QString m_summary;

    // What the running action was started on.
    bool m_remote = false;
    int m_selCount = 0;
    int m_lastRow = -1;
    FileRow m_last;
    QString m_folder;
};
