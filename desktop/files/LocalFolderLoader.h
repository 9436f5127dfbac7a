#pragma once

#include <QObject>
#include <QString>

#include "FileRow.h"

// Lists local folders on a pool thread so that a large folder never holds up the window. Only the last
// load counts: the outcome of an older one that ends later is dropped.
class LocalFolderLoader : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void load(const QString& path, const QString& selectName = QString());
    bool busy() const { return m_running > 0; }

signals:
    void listed(const FileListing& listing, const QString& selectName);
    // The folder does not exist (any more).
    void missing(const QString& path);
    void busyChanged(bool busy);

private:
    quint64 m_generation = 0;
    int m_running = 0;
};
