#pragma once

#include <QObject>
#include <QString>

#include <memory>

// One TCP connection attempt to a host and port on a thread of its own, for the main window's quick port
// check: the result comes back as a signal, so the window never waits.
class QuickPortCheck : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        bool open = false;
        QString error;  // why the connection failed (for a port that is not open)
    };

    explicit QuickPortCheck(QObject* parent = nullptr);
    ~QuickPortCheck() override;

    // False while a check runs.
    bool start(const QString& host, int port, int timeoutMs);
    bool running() const { return m_shared != nullptr; }

signals:
    void finished(const QuickPortCheck::Outcome& outcome);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

Q_DECLARE_METATYPE(QuickPortCheck::Outcome)
