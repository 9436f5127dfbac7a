#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "Result.h"

// An INI file held in memory: "[SECTION]" headers and "KEY=value" lines. Section and key names compare
// case-insensitively; a value is the text after the first "=" as written (no quoting or escapes).
class IniFile {
public:
    Result load(const QString& fileName);
    void parse(const QString& text);

    bool hasSection(const QString& section) const;
    // The value, or `fallback` when the section or key is missing.
    QString value(const QString& section, const QString& key, const QString& fallback = QString()) const;
    bool hasValue(const QString& section, const QString& key) const;

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> values;
    };
    const Section* find(const QString& section) const;

    QList<Section> m_sections;
};
