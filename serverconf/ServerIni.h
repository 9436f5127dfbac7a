#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Result.h"

// TarnwickServer's INI file as text lines: "[SECTION]" headers and "KEY=value" lines, section and key names
// compared without case, a value being the text after the first "=" as written (the way the server reads it).
// Setting a value changes only that one line or adds it, so every other line of the file (other keys, comments,
// line ends) stays as it was.
class ServerIni {
public:
    // Reads a file; a missing file reads as empty. Fails when the file exists but cannot be read.
    Result load(const QString& fileName);
    void parse(const QByteArray& content);
    QByteArray content() const;
    // Replaces the file atomically (its permissions are kept).
    Result save(const QString& fileName) const;

    bool hasSection(const QString& section) const;
    // The first value of the key in the first section of that name; `fallback` when there is none.
    QString value(const QString& section, const QString& key, const QString& fallback = QString()) const;
    // Sets the key's value, adding the key or the section when missing. A value with a line break is refused.
    Result setValue(const QString& section, const QString& key, const QString& value);

private:
    // Index of the first section header of that name, or -1.
    qsizetype sectionLine(const QString& section) const;
    // One past the last line of the section starting at `header`.
    qsizetype sectionEnd(qsizetype header) const;
    // Index of the key's line within the section, or -1.
    qsizetype keyLine(qsizetype header, const QString& key) const;

    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_bom = false;
};
