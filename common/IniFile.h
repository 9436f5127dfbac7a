#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Result.h"

// An INI file as text lines: "[SECTION]" headers and "KEY=value" lines; lines starting with ";" or "#"
// are comments. Section and key names compare without case; a value is the text after the first "=" as
// written (no quoting or escapes). The first section of a name and its first key of a name count.
// Setting a value changes only that one line or adds it, so every other line of the file (other keys,
// comments, line ends, a byte order mark) stays as it was. The server, its configurator and the port
// scanner all read and write their INI files with this class.
class IniFile {
public:
    // Reads a file; a missing file reads as empty. Fails when the file exists but cannot be read.
    Result load(const QString& fileName);
    // UTF-8 content, or text already decoded.
    void parse(const QByteArray& content);
    void parse(const QString& text);
    void parse(const char* content) { parse(QByteArray(content)); }
    QByteArray content() const;
    // Replaces the file atomically (an existing file keeps its permissions).
    Result save(const QString& fileName) const;

    bool hasSection(const QString& section) const;
    bool hasValue(const QString& section, const QString& key) const;
    // The value, or `fallback` when the section or key is missing.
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
