#pragma once

#include <QObject>
#include <QString>

#include "Result.h"

class QLocalServer;

// How a second start reaches the running copy: the running copy listens on a local socket named after
// the user and the data folder (only the user may connect); a second start sends "show" and the running
// copy brings its window up.
class ShowRequest : public QObject {
    Q_OBJECT

public:
    explicit ShowRequest(QObject* parent = nullptr);
    ~ShowRequest() override;

    // The socket's full path: in the user's runtime folder, else the temporary folder.
    static QString serverName(const QString& dataFolder);

    // The running copy: listens (a socket left by a copy that crashed is replaced; the caller holds the
    // single-instance lock).
    Result listen(const QString& dataFolder);
    QString fullServerName() const;

    // The second start: asks the running copy to show its window. True when it answered.
    static bool send(const QString& dataFolder, int timeoutMs = 5000);

signals:
    void showRequested();

private:
    QLocalServer* m_server;
};
