#include "RemotePrompts.h"

#include <chrono>
#include <future>
#include <optional>

namespace {

// Runs `ask` on the window's thread and waits for its answer; nullopt when the run is cancelled first or
// the question is dropped (the run was stopped). Everything the question needs travels with it by value:
// a cancelled run does not wait for the dialog to close.
template <typename T>
std::optional<T> askOnWindow(const ToolJob::Post& post, const std::atomic<bool>& cancelled,
                             std::function<std::optional<T>()> ask) {
    auto answer = std::make_shared<std::promise<std::optional<T>>>();
    std::future<std::optional<T>> result = answer->get_future();
    post([answer, ask = std::move(ask)] { answer->set_value(ask()); });
    while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (cancelled) {
            return std::nullopt;
        }
    }
    try {
        return result.get();
    } catch (const std::future_error&) {
        return std::nullopt;
    }
}

}  // namespace

RemoteCommand::Prompts remotePrompts(const NetToolsHooks& hooks, const ToolJob::Post& post,
                                     std::shared_ptr<std::atomic<bool>> cancelled) {
    RemoteCommand::Prompts prompts;
    prompts.hostKey = [post, cancelled, confirm = hooks.confirmHostKey](const QString& text) {
        return askOnWindow<bool>(post, *cancelled,
                                 [confirm, text]() -> std::optional<bool> { return confirm && confirm(text); })
            .value_or(false);
    };
    prompts.login.passphrase = [post, cancelled, ask = hooks.askPassphrase](const QString& keyFile, bool again,
                                                                            QString& passphrase) {
        const std::optional<QString> given =
            askOnWindow<QString>(post, *cancelled, [ask, keyFile, again]() -> std::optional<QString> {
                QString text;
                if (!ask || !ask(keyFile, again, text)) {
                    return std::nullopt;
                }
                return text;
            });
        if (given) {
            passphrase = *given;
        }
        return given.has_value();
    };
    prompts.login.interactive = [post, cancelled, ask = hooks.answerQuestions](const SshQuestions& questions,
                                                                               QStringList& answers) {
        const std::optional<QStringList> given =
            askOnWindow<QStringList>(post, *cancelled, [ask, questions]() -> std::optional<QStringList> {
                QStringList texts;
                if (!ask || !ask(questions, texts)) {
                    return std::nullopt;
                }
                return texts;
            });
        if (given) {
            answers = *given;
        }
        return given.has_value();
    };
    return prompts;
}
