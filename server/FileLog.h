#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

// The server's text log: one line per call, "local date and time<TAB>text<CR><LF>", appended to the
// file. Lines of concurrent writers never mix. Errors while writing are ignored.
class FileLog {
public:
    explicit FileLog(const QString& fileName) : m_fileName(fileName) {}

    // WriteToFileLog. False when the file cannot be opened at all.
    bool write(const QString& text);
    const QString& fileName() const { return m_fileName; }

    // The time stamp of a line: the system locale's short date and its time with seconds.
    static QString timeStamp();

private:
    QString m_fileName;
    QMutex m_mutex;
    // Kept open between lines (a line per connection must not cost an open and a close); reopened when
    // the file was moved away or removed.
    QFile m_file;
};
