#include "SftpControl.h"

#include <sys/socket.h>

void SftpControl::cancel(quint64 request) {
    std::lock_guard lock(m_mutex);
    m_cancelled.insert(request);
}

void SftpControl::abort() {
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    if (m_socket >= 0) {
        // The socket is still the session's own while the lock is held (the worker clears it first).
        ::shutdown(m_socket, SHUT_RDWR);
    }
    m_changed.notify_all();
}

void SftpControl::answer(bool accept) {
    std::lock_guard lock(m_mutex);
    m_answer = accept;
    m_changed.notify_all();
}

void SftpControl::answerValue(int value) {
    std::lock_guard lock(m_mutex);
    m_value = value;
    m_changed.notify_all();
}

void SftpControl::answerTexts(const std::optional<QStringList>& texts) {
    std::lock_guard lock(m_mutex);
    m_texts = texts;
    m_changed.notify_all();
}

bool SftpControl::waitForTexts(QStringList& texts) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_aborted || m_texts.has_value(); });
    if (m_aborted || !m_texts->has_value()) {
        return false;
    }
    texts = **m_texts;
    return true;
}

int SftpControl::waitForValue(int fallback) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_aborted || m_value.has_value(); });
    return m_aborted ? fallback : m_value.value_or(fallback);
}

bool SftpControl::stopped(quint64 request) const {
    std::lock_guard lock(m_mutex);
    return m_aborted || m_cancelled.contains(request);
}

bool SftpControl::aborted() const {
    std::lock_guard lock(m_mutex);
    return m_aborted;
}

void SftpControl::forget(quint64 request) {
    std::lock_guard lock(m_mutex);
    m_cancelled.remove(request);
}

void SftpControl::beginQuestion() {
    std::lock_guard lock(m_mutex);
    m_answer.reset();
    m_value.reset();
    m_texts.reset();
}

bool SftpControl::waitForAnswer() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_aborted || m_answer.has_value(); });
    return !m_aborted && m_answer.value_or(false);
}

void SftpControl::setSocket(int fd) {
    std::lock_guard lock(m_mutex);
    m_socket = fd;
    if (m_aborted && fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}
