#include "UiThreadPrompts.h"

#include <QThread>
#include <future>

namespace {

template <typename F>
bool onThreadOf(QObject* context, const std::function<bool()>& wanted, F ask) {
    if (QThread::currentThread() == context->thread()) {
        return wanted() && ask();
    }
    std::promise<bool> answer;
    std::future<bool> result = answer.get_future();
    QMetaObject::invokeMethod(
        context, [&answer, &wanted, &ask] { answer.set_value(wanted() && ask()); }, Qt::QueuedConnection);
    return result.get();
}

}  // namespace

SshAuthPrompts uiThreadPrompts(QObject* context, TunnelUi& ui, std::function<bool()> wanted) {
    SshAuthPrompts prompts;
    prompts.passphrase = [context, &ui, wanted](const QString& keyFile, bool again, QString& passphrase) {
        return onThreadOf(context, wanted, [&] { return ui.askPassphrase(keyFile, again, passphrase); });
    };
    prompts.interactive = [context, &ui, wanted](const SshQuestions& questions, QStringList& answers) {
        return onThreadOf(context, wanted, [&] { return ui.answerQuestions(questions, answers); });
    };
    return prompts;
}
