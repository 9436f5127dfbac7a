#include "AtomicFile.h"

#include "PrivateFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace {

Result commit(QSaveFile& out, const QString& target) {
    // The temporary file becomes the target: it is made private before it takes the target's place.
    if (!out.setPermissions(PrivateFiles::kFile)) {
        out.cancelWriting();
        return Result::failure(
            QCoreApplication::translate("AtomicFile", "Cannot make %1 private: %2").arg(target, out.errorString()));
    }
    // QSaveFile flushes the temporary file to disk before renaming it over the target.
    if (!out.commit()) {
        return Result::failure(
            QCoreApplication::translate("AtomicFile", "Cannot replace %1: %2").arg(target, out.errorString()));
    }
    return Result::success();
}

}  // namespace

Result AtomicFile::write(const QString& target, const QByteArray& content) {
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        return Result::failure(
            QCoreApplication::translate("AtomicFile", "Cannot write %1: %2").arg(target, out.errorString()));
    }
    if (out.write(content) != content.size()) {
        const QString error = out.errorString();
        out.cancelWriting();
        return Result::failure(QCoreApplication::translate("AtomicFile", "Cannot write %1: %2").arg(target, error));
    }
    return commit(out, target);
}

Result AtomicFile::copyOver(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return Result::failure(
            QCoreApplication::translate("AtomicFile", "Cannot read %1: %2").arg(source, in.errorString()));
    }
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        return Result::failure(
            QCoreApplication::translate("AtomicFile", "Cannot write %1: %2").arg(target, out.errorString()));
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            out.cancelWriting();
            return Result::failure(
                QCoreApplication::translate("AtomicFile", "Cannot read %1: %2").arg(source, in.errorString()));
        }
        if (n == 0) {
            break;
        }
        if (out.write(buffer.constData(), n) != n) {
            const QString error = out.errorString();
            out.cancelWriting();
            return Result::failure(QCoreApplication::translate("AtomicFile", "Cannot write %1: %2").arg(target, error));
        }
    }
    return commit(out, target);
}
