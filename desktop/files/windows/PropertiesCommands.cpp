#include "PropertiesCommands.h"

#include <QAction>
#include <QThread>

#include "Dialogs.h"
#include "FileListModel.h"
#include "FilePane.h"
#include "FileRules.h"
#include "SftpSession.h"
#include "TFrmSFTP.h"
#include "TFrmSFTPProperties.h"
#include "WorkingPanel.h"

PropertiesCommands::PropertiesCommands(TFrmSFTP& window) : QObject(&window), m_window(window) {
    qRegisterMetaType<PropertyCounts>();
    connect(window.workingPanel(), &WorkingPanel::stopClicked, this, &PropertiesCommands::stop);
}

PropertiesCommands::~PropertiesCommands() {
    if (m_stop) {
        *m_stop = true;
    }
    joinThread();
}

void PropertiesCommands::joinThread() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void PropertiesCommands::attachSession() {
    SftpSession* s = m_window.session();
    connect(s, &SftpSession::counted, this, &PropertiesCommands::remoteCounted);
    connect(s, &SftpSession::finished, this, &PropertiesCommands::remoteFinished);
}

QString PropertiesCommands::summary(const QString& location, const PropertyCounts& c, const QLocale& locale) {
    QLocale grouped = locale;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return tr("Location: ") + location + QLatin1Char('\n') +
           tr("Contains: %1 Files, %2 Folders").arg(c.files).arg(c.folders) + QLatin1Char('\n') +
           tr("Size: %1 (%2 bytes)").arg(FileRules::FormatFileSize(c.bytes, locale), grouped.toString(c.bytes));
}

void PropertiesCommands::AcPropertiesExecute() {
    if (m_running) {
        return;
    }
    FilePane* pane = m_window.focusedPane();
    const QList<int> selected = pane->selectedRows();
    QList<FileRow> rows;
    for (int r : selected) {
        rows.append(pane->model()->row(r));
    }
    m_summary.clear();
    m_remote = pane->remote();
    m_selCount = int(qMin<qsizetype>(rows.size(), 2));
    m_lastRow = selected.isEmpty() ? -1 : selected.last();
    m_last = rows.isEmpty() ? FileRow() : rows.last();
    m_folder = pane->rootDir();
    m_running = true;
    m_window.BeginPropertiesDialog();
    if (m_remote) {
        SftpSession* s = m_window.session();
        if (!s) {
            counted({}, false);
            return;
        }
        m_remoteCounts = PropertyCounts();
        m_request = s->count(m_folder, rows);
        return;
    }
    joinThread();
    m_stop = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> stopFlag = m_stop;
    const QString folder = m_folder;
    PropertiesCommands* self = this;
    // The destructor waits for the thread, so the counts are posted to a living object.
    m_thread = QThread::create([self, stopFlag, folder, rows] {
        PropertyCounts counts;
        const bool complete = FileSearch::countLocalRows(folder, rows, *stopFlag, counts);
        QMetaObject::invokeMethod(
            self, [self, counts, complete] { self->counted(counts, complete); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void PropertiesCommands::stop() {
    if (!m_running) {
        return;
    }
    if (m_stop) {
        *m_stop = true;
    }
    if (m_request && m_window.session()) {
        m_window.session()->cancel(m_request);
    }
}

void PropertiesCommands::remoteCounted(quint64 request, const PropertyCounts& counts) {
    if (request == m_request) {
        m_remoteCounts = counts;
    }
}

void PropertiesCommands::remoteFinished(quint64 request, const Result& result) {
    if (request != m_request || !m_request) {
        return;
    }
    m_request = 0;
    if (!result && !m_window.workingPanel()->stopRequested()) {
        m_running = false;
        m_window.workingPanel()->end();
        Dialogs::error(&m_window, result.error());
        emit propertiesEnded(nullptr);
        return;
    }
    counted(m_remoteCounts, bool(result));
}

void PropertiesCommands::counted(const PropertyCounts& counts, bool complete) {
    m_running = false;
    m_window.workingPanel()->end();
    if (!complete || m_window.workingPanel()->stopRequested()) {
        emit propertiesEnded(nullptr);
        return;
    }
    m_summary = summary(m_folder, counts);
    if (m_selCount == 0 || (m_selCount == 1 && m_last.kind == ItemKind::Parent)) {
        emit propertiesEnded(nullptr);
        return;
    }
    FilePane* pane = m_remote ? m_window.remotePane() : m_window.localPane();
    PropertiesInfo info;
    info.lang = m_window.LANG();
    info.focusedView = m_remote ? 2 : 1;
    info.selCount = m_selCount;
    info.imageIndex = m_last.kind == ItemKind::Folder ? 1 : 0;
    info.name = m_last.name;
    info.localPath = m_remote ? QString() : m_folder + m_last.name;
    info.fileIme = m_remote ? m_folder + m_last.name : m_last.name;
    info.rights = m_last.rights;
    info.caption = m_last.name + QLatin1Char(' ') + m_window.action(QStringLiteral("AcProperties"))->text();
    QString text = FileListModel::title(FileListModel::Name, false) + QStringLiteral(": ") + m_last.name + QLatin1Char('\n');
    const bool sameRow = m_lastRow >= 0 && m_lastRow < pane->model()->rowCount() &&
                         pane->model()->row(m_lastRow).name == m_last.name;
    if (m_selCount == 1) {
        const QString type =
            sameRow ? pane->model()->data(pane->model()->index(m_lastRow, FileListModel::Type)).toString() : QString();
        text += FileListModel::title(FileListModel::Type, m_remote) + QStringLiteral(": ") + type + QLatin1Char('\n');
    }
    info.text = text + m_summary;
    if (m_remote && sameRow) {
        info.modified = pane->model()->data(pane->model()->index(m_lastRow, FileListModel::Date)).toString();
    }
    auto* dialog = new TFrmSFTPProperties(m_window, info);
    dialog->show();
    emit propertiesEnded(dialog);
}
