#pragma once

#include <QString>

// Success or failure of an operation, with the failure's text. Operations of the store, the engine
// and the server return one of these instead of throwing.
class [[nodiscard]] Result {
public:
    static Result success() { return Result(); }
    static Result failure(const QString& error) {
        return Result(error.isEmpty() ? QStringLiteral("Unknown error") : error);
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    Result() = default;
    explicit Result(const QString& error) : m_failed(true), m_error(error) {}

    bool m_failed = false;
    QString m_error;
};
