#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>

// What the UI side of an SFTP session and its worker thread share: the requests asked to stop, the
// session being given up, the answer to a host-key question, and the socket of the connection (so that
// giving up makes a blocked library call return at once).
class SftpControl {
public:
    // UI side.
    void cancel(quint64 request);
    // Every request stops; a question being waited for is answered No; the connection's socket is shut.
    void abort();
    void answer(bool accept);
    // The answer to a question with more than two buttons (a Dialogs button value).
    void answerValue(int value);
    // The answer to a question for texts (a key's passphrase, the server's log-in questions); nullopt when
    // cancelled.
    void answerTexts(const std::optional<QStringList>& texts);

    // Worker side.
    bool stopped(quint64 request) const;
    bool aborted() const;
    void forget(quint64 request);
    // Starts a question: the next answer() belongs to it.
    void beginQuestion();
    // Waits for the answer; false when the session is given up meanwhile.
    bool waitForAnswer();
    // Waits for answerTexts(); false when the user gave none or the session is given up meanwhile.
    bool waitForTexts(QStringList& texts);
    // Waits for answerValue(); `fallback` when the session is given up meanwhile.
    int waitForValue(int fallback);
    // The socket of the connection, -1 when there is none. Cleared before the socket is closed.
    void setSocket(int fd);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QSet<quint64> m_cancelled;
    bool m_aborted = false;
    std::optional<bool> m_answer;
    std::optional<int> m_value;
    std::optional<std::optional<QStringList>> m_texts;
    int m_socket = -1;
};
