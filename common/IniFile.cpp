#include "IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "AtomicFile.h"

namespace {

bool isSectionHeader(const QString& line, QString* name = nullptr) {
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('[')) || !trimmed.endsWith(QLatin1Char(']'))) {
        return false;
    }
    if (name) {
        *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    }
    return true;
}

bool isComment(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The key of a "KEY=value" line, or an empty string.
QString keyOf(const QString& line) {
    if (isComment(line)) {
        return {};
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq > 0 ? line.left(eq).trimmed() : QString();
}

}  // namespace

Result IniFile::load(const QString& fileName) {
    m_lines.clear();
    m_lineEnd = QStringLiteral("\n");
    m_bom = false;
    QFile file(fileName);
    if (!file.exists()) {
        return Result::success();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return Result::failure(
            QCoreApplication::translate("IniFile", "Cannot read %1: %2").arg(fileName, file.errorString()));
    }
    parse(file.readAll());
    return Result::success();
}

void IniFile::parse(const QString& text) {
    parse(text.toUtf8());
}

void IniFile::parse(const QByteArray& content) {
    QByteArray bytes = content;
    m_bom = bytes.startsWith("\xEF\xBB\xBF");
    if (m_bom) {
        bytes.remove(0, 3);
    }
    m_lineEnd = bytes.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    m_lines.clear();
    if (bytes.isEmpty()) {
        return;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        m_lines.append(line);
    }
}

QByteArray IniFile::content() const {
    QByteArray out = m_bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QString& line : m_lines) {
        out += line.toUtf8();
        out += m_lineEnd.toUtf8();
    }
    return out;
}

Result IniFile::save(const QString& fileName) const {
    return AtomicFile::write(fileName, content());
}

qsizetype IniFile::sectionLine(const QString& section) const {
    QString name;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (isSectionHeader(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

qsizetype IniFile::sectionEnd(qsizetype header) const {
    qsizetype i = header + 1;
    while (i < m_lines.size() && !isSectionHeader(m_lines[i])) {
        ++i;
    }
    return i;
}

qsizetype IniFile::keyLine(qsizetype header, const QString& key) const {
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (keyOf(m_lines[i]).compare(key, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

bool IniFile::hasSection(const QString& section) const {
    return sectionLine(section) >= 0;
}

bool IniFile::hasValue(const QString& section, const QString& key) const {
    const qsizetype header = sectionLine(section);
    return header >= 0 && keyLine(header, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    const qsizetype header = sectionLine(section);
    if (header < 0) {
        return fallback;
    }
    const qsizetype line = keyLine(header, key);
    if (line < 0) {
        return fallback;
    }
    return m_lines[line].mid(m_lines[line].indexOf(QLatin1Char('=')) + 1);
}

Result IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        return Result::failure(
            QCoreApplication::translate("IniFile", "The value of %1 must be a single line.").arg(key));
    }
    qsizetype header = sectionLine(section);
    if (header < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) {
            m_lines.append(QString());
        }
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + value);
        return Result::success();
    }
    const qsizetype line = keyLine(header, key);
    if (line >= 0) {
        const QString& old = m_lines[line];
        m_lines[line] = old.left(old.indexOf(QLatin1Char('=')) + 1) + value;
        return Result::success();
    }
    // A new key goes after the section's last non-blank line, so the blank lines between sections stay.
    qsizetype at = sectionEnd(header);
    while (at > header + 1 && m_lines[at - 1].trimmed().isEmpty()) {
        --at;
    }
    m_lines.insert(at, key + QLatin1Char('=') + value);
    return Result::success();
}
