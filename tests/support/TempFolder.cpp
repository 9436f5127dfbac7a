#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

QString tempTemplate() {
    QString base = qEnvironmentVariable("TARNWICK_TEST_TMP");
    if (base.isEmpty()) {
        base = QDir::tempPath();
    }
    QDir().mkpath(base);
    return base + QStringLiteral("/tw-XXXXXX");
}

bool canCreateIn(const QString& path) {
    QFile probe(path + QStringLiteral("/.probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        return true;
    }
    return false;
}

}  // namespace

TempFolder::TempFolder() : m_dir(tempTemplate()) {}

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : m_path(path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    if (canCreateIn(path)) {
        // Root ignores permission bits; the immutable attribute still holds.
        m_immutable = runProgram(QStringLiteral("chattr"), {QStringLiteral("+i"), path}, {}, nullptr) == 0;
    }
    m_ok = !canCreateIn(path);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (m_immutable) {
        runProgram(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path}, {}, nullptr);
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

int runProgram(const QString& program, const QStringList& arguments, const QByteArray& input, QByteArray* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        return -1;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) {
        *output = p.readAll();
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
