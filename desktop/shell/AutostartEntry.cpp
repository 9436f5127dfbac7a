#include "AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "AtomicFile.h"

namespace {

// Quoting of an Exec value in a desktop entry.
QString quoted(const QString& program) {
    QString out;
    for (const QChar c : program) {
        if (c == QLatin1Char('%')) {
            out += QStringLiteral("%%");
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

QString AutostartEntry::fileName() {
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
           QStringLiteral("/autostart/tarnwick.desktop");
}

Result AutostartEntry::add(const QString& program) {
    const QString file = fileName();
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        return Result::failure(QStringLiteral("Cannot create the folder of %1").arg(file));
    }
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Tarnwick\nExec=") + quoted(program) +
                   QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    return AtomicFile::write(file, text.toUtf8());
}

Result AutostartEntry::remove() {
    QFile f(fileName());
    if (f.exists() && !f.remove()) {
        return Result::failure(f.errorString());
    }
    return Result::success();
}

bool AutostartEntry::exists() {
    return QFileInfo::exists(fileName());
}
