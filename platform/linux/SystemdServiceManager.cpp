#include "SystemdServiceManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "AtomicFile.h"

namespace {

QString envOr(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// A value in a unit file: backslashes and quotes escaped, "%" doubled (systemd's specifiers), the whole
// value quoted.
QString quoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    v.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

bool underAHome(const QString& path) {
    return path.startsWith(QLatin1String("/home/")) || path.startsWith(QLatin1String("/root/")) ||
           path.startsWith(QLatin1String("/run/user/"));
}

}  // namespace

std::unique_ptr<ServiceManager> ServiceManager::create() {
    return std::make_unique<SystemdServiceManager>();
}

SystemdServiceManager::SystemdServiceManager()
    : m_unitDir(envOr("TARNWICK_SYSTEMD_UNIT_DIR", QStringLiteral("/etc/systemd/system"))),
      m_systemctl(envOr("TARNWICK_SYSTEMCTL", QStringLiteral("systemctl"))),
      m_runtimeDir(envOr("TARNWICK_SYSTEMD_RUNTIME_DIR", QStringLiteral("/run/systemd/system"))) {}

QString SystemdServiceManager::unitPath(const QString& name) const {
    return QDir(m_unitDir).filePath(name + QStringLiteral(".service"));
}

QString SystemdServiceManager::unitText(const Service& s) {
    QString text = QStringLiteral(
                       "[Unit]\n"
                       "Description=%1\n"
                       "After=network.target\n"
                       "StartLimitIntervalSec=120\n"
                       "StartLimitBurst=5\n"
                       "\n"
                       "[Service]\n"
                       "Type=simple\n")
                       .arg(QString(s.description).replace(QLatin1Char('%'), QStringLiteral("%%")));
    if (!s.user.isEmpty()) {
        text += QStringLiteral("User=%1\nGroup=%1\n").arg(s.user);
    }
    for (const auto& [name, value] : s.environment) {
        text += QStringLiteral("Environment=%1\n").arg(quoted(name + QLatin1Char('=') + value));
    }
    text += QStringLiteral("ExecStart=%1\n"
                           "Restart=on-failure\n"
                           "RestartSec=5\n")
                .arg(quoted(s.program));
    if (s.noRestartExitCode != 0) {
        text += QStringLiteral("RestartPreventExitStatus=%1\n").arg(s.noRestartExitCode);
    }
    // A program kept under a home folder must stay readable to be started at all.
    text += QStringLiteral("UMask=0077\n"
                           "NoNewPrivileges=yes\n"
                           "ProtectSystem=strict\n"
                           "ProtectHome=%1\n"
                           "PrivateTmp=yes\n")
                .arg(underAHome(s.program) ? QStringLiteral("read-only") : QStringLiteral("yes"));
    if (!s.writablePaths.isEmpty()) {
        QStringList paths;
        for (const QString& p : s.writablePaths) {
            paths << quoted(p);
        }
        text += QStringLiteral("ReadWritePaths=%1\n").arg(paths.join(QLatin1Char(' ')));
    }
    text += QStringLiteral("\n[Install]\nWantedBy=multi-user.target\n");
    return text;
}

Result SystemdServiceManager::available() const {
    if (!QFileInfo(m_runtimeDir).isDir()) {
        return Result::failure(QStringLiteral("systemd is not running on this system (%1 does not exist); "
                                              "the service cannot be registered")
                                   .arg(m_runtimeDir));
    }
    const QString program =
        QFileInfo(m_systemctl).isAbsolute() ? m_systemctl : QStandardPaths::findExecutable(m_systemctl);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        return Result::failure(QStringLiteral("systemctl was not found; the service cannot be registered"));
    }
    return Result::success();
}

Result SystemdServiceManager::systemctl(const QStringList& arguments, QString* output) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_systemctl, arguments);
    if (!p.waitForStarted(10000)) {
        return Result::failure(QStringLiteral("Cannot run %1: %2").arg(m_systemctl, p.errorString()));
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(1000);
        return Result::failure(QStringLiteral("%1 %2 did not finish").arg(m_systemctl, arguments.join(u' ')));
    }
    const QString text = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (output) {
        *output = text;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return Result::failure(QStringLiteral("%1 %2 failed: %3").arg(m_systemctl, arguments.join(u' '), text));
    }
    return Result::success();
}

Result SystemdServiceManager::install(const Service& service) {
    Result r = available();
    if (!r) {
        return r;
    }
    const QString unit = service.name + QStringLiteral(".service");
    r = AtomicFile::write(unitPath(service.name), unitText(service).toUtf8());
    if (r) {
        r = systemctl({QStringLiteral("daemon-reload")});
    }
    if (r) {
        r = systemctl({QStringLiteral("enable"), unit});
    }
    return r;
}

Result SystemdServiceManager::uninstall(const QString& name) {
    Result r = available();
    if (!r) {
        return r;
    }
    const QString unit = name + QStringLiteral(".service");
    const QString path = unitPath(name);
    if (!QFile::exists(path)) {
        return Result::failure(QStringLiteral("The service %1 is not installed (%2 does not exist)").arg(name, path));
    }
    r = systemctl({QStringLiteral("disable"), QStringLiteral("--now"), unit});
    if (!r) {
        return r;
    }
    if (!QFile::remove(path)) {
        return Result::failure(QStringLiteral("Cannot remove %1").arg(path));
    }
    return systemctl({QStringLiteral("daemon-reload")});
}

Result SystemdServiceManager::start(const QString& name) {
    return systemctl({QStringLiteral("start"), name + QStringLiteral(".service")});
}

Result SystemdServiceManager::stop(const QString& name) {
    return systemctl({QStringLiteral("stop"), name + QStringLiteral(".service")});
}

ServiceManager::State SystemdServiceManager::state(const QString& name) const {
    if (!QFile::exists(unitPath(name))) {
        return State::NotInstalled;
    }
    QString out;
    (void)systemctl({QStringLiteral("is-active"), name + QStringLiteral(".service")}, &out);
    if (out == QLatin1String("active") || out == QLatin1String("reloading")) {
        return State::Running;
    }
    if (out == QLatin1String("inactive") || out == QLatin1String("failed") || out == QLatin1String("deactivating")) {
        return State::Stopped;
    }
    return State::Unknown;
}

QList<QPair<QString, QString>> SystemdServiceManager::environment(const QString& name) const {
    QFile unit(unitPath(name));
    if (!unit.open(QIODevice::ReadOnly)) {
        return {};
    }
    return environmentOf(QString::fromUtf8(unit.readAll()));
}

QList<QPair<QString, QString>> SystemdServiceManager::environmentOf(const QString& unitText) {
    QList<QPair<QString, QString>> out;
    const QLatin1String key("Environment=");
    for (const QString& raw : unitText.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.startsWith(key)) {
            continue;
        }
        // One or more assignments, each bare or in double quotes with backslash escapes.
        const QString rest = line.mid(key.size());
        qsizetype i = 0;
        while (i < rest.size()) {
            while (i < rest.size() && rest[i].isSpace()) {
                ++i;
            }
            if (i >= rest.size()) {
                break;
            }
            QString word;
            if (rest[i] == QLatin1Char('"')) {
                for (++i; i < rest.size() && rest[i] != QLatin1Char('"'); ++i) {
                    if (rest[i] == QLatin1Char('\\') && i + 1 < rest.size()) {
                        ++i;
                    }
                    word += rest[i];
                }
                ++i;
            } else {
                for (; i < rest.size() && !rest[i].isSpace(); ++i) {
                    word += rest[i];
                }
            }
            word.replace(QStringLiteral("%%"), QStringLiteral("%"));
            const qsizetype eq = word.indexOf(QLatin1Char('='));
            if (eq > 0) {
                out.append({word.left(eq), word.mid(eq + 1)});
            }
        }
    }
    return out;
}
