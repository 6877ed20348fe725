/*
 * Records each request, then answers file dialogs and messages from the front of queues the test
 * filled beforehand; an empty queue means cancel.
 */
#include "support/ScriptedDialogs.h"

namespace testsupport {

QList<QByteArray> ScriptedDialogs::chooseFiles(QWidget*,
                                               const platform::FileDialogRequest& request) {
    fileRequests.append(request);
    if (files.empty()) {
        return {};
    }
    QList<QByteArray> chosen = files.front();
    files.pop_front();
    return chosen;
}

platform::Answer ScriptedDialogs::message(QWidget*, const QString& text, const QString& caption,
                                          platform::Buttons buttons) {
    messages.append(Message{text, caption, buttons});
    // Runs before the answer is taken, so the hook can still queue the answer to this message. It
    // stays set for later ones.
    if (onMessage) {
        onMessage();
    }
    if (answers.empty()) {
        return platform::Answer::Cancel;
    }
    const platform::Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedDialogs::reportError(QWidget*, const QString& text) {
    errors.append(text);
}

}  // namespace testsupport
