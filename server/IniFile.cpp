#include "IniFile.h"

#include <QFile>

Result IniFile::load(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        return Result::failure(QStringLiteral("Cannot open %1: %2").arg(fileName, f.errorString()));
    }
    parse(QString::fromUtf8(f.readAll()));
    return Result::success();
}

void IniFile::parse(const QString& text) {
    m_sections.clear();
    Section* current = nullptr;
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    for (QString line : body.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            m_sections.append(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            current = &m_sections.last();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (current && eq > 0) {
            current->values.append({line.left(eq).trimmed(), line.mid(eq + 1)});
        }
    }
}

const IniFile::Section* IniFile::find(const QString& section) const {
    for (const Section& s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) {
            return &s;
        }
    }
    return nullptr;
}

bool IniFile::hasSection(const QString& section) const {
    return find(section) != nullptr;
}

bool IniFile::hasValue(const QString& section, const QString& key) const {
    const Section* s = find(section);
    if (!s) {
        return false;
    }
    for (const auto& kv : s->values) {
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    const Section* s = find(section);
    if (s) {
        for (const auto& kv : s->values) {
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
                return kv.second;
            }
        }
    }
    return fallback;
}
