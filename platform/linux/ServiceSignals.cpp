#include "../ServiceSignals.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int signo) {
    const char code = char(signo);
    // Only async-signal-safe work here: hand the signal number to the event loop.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &code, 1);
}

}  // namespace

ServiceSignals::ServiceSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        qFatal("Cannot create the signal pipe");
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ServiceSignals::readPending);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT}) {
        sigaction(s, &sa, nullptr);
    }
    // A client that goes away mid-answer must not end the process.
    signal(SIGPIPE, SIG_IGN);
}

ServiceSignals::~ServiceSignals() {
    for (int s : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT}) {
        signal(s, SIG_DFL);
    }
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void ServiceSignals::readPending() {
    char code = 0;
    if (::read(g_pipe[0], &code, 1) != 1) {
        return;
    }
    switch (code) {
        case SIGUSR1:
            emit pauseRequested();
            break;
        case SIGUSR2:
            emit continueRequested();
            break;
        default:
            emit stopRequested();
            break;
    }
}
