#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "AtomicFile.h"

Autostart::Autostart(const QString& entryName, const QString& folder) {
    const QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                               QStringLiteral("/autostart")
                                         : folder;
    m_fileName = dir + QLatin1Char('/') + entryName + QStringLiteral(".desktop");
}

bool Autostart::isEnabled() const {
    return QFile::exists(m_fileName);
}

QString Autostart::quoteExec(const QString& programPath) {
    QString quoted;
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    // A literal percent sign is written twice in an Exec line.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Result Autostart::enable(const QString& displayName, const QString& programPath) const {
    const QString dir = QFileInfo(m_fileName).absolutePath();
    if (!QDir().mkpath(dir)) {
        return Result::failure(QStringLiteral("Cannot create the folder %1").arg(dir));
    }
    QString name = displayName;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString content = QStringLiteral(
                                "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n")
                                .arg(name, quoteExec(programPath));
    return AtomicFile::write(m_fileName, content.toUtf8());
}

Result Autostart::disable() const {
    if (!QFile::exists(m_fileName)) {
        return Result::success();
    }
    QFile file(m_fileName);
    if (!file.remove()) {
        return Result::failure(QStringLiteral("Cannot remove %1: %2").arg(m_fileName, file.errorString()));
    }
    return Result::success();
}
