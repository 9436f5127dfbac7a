#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder under the build tree's test area (or the system's temp folder), removed afterwards.
class TempFolder {
public:
    TempFolder();
    // The folder with a trailing "/".
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir m_dir;
};

// Makes a folder unwritable for this process for its lifetime (permission bits, or the immutable
// attribute when running as root). ok() is false when neither works here.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_ok = false;
};

// Runs a program with arguments and standard input; returns its exit code (-1 when it cannot start).
int runProgram(const QString& program, const QStringList& arguments, const QByteArray& input, QByteArray* output);
