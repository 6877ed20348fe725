#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <functional>

#include "platform/Dialogs.h"

namespace testsupport {

// Dialogs that show nothing: every request is recorded, and the answers come from queues.
// With a queue empty, a file dialog is cancelled (no files) and a message box answers Cancel.
class ScriptedDialogs final : public platform::Dialogs {
  public:
    struct Message {
        QString text;
        QString caption;
        platform::Buttons buttons;
    };

    std::deque<QList<QByteArray>> files;
    std::deque<platform::Answer> answers;

    // Runs when a message box is shown, before it is answered: the test looks at the player
    // while the box is up.
    std::function<void()> onMessage;

    QList<platform::FileDialogRequest> fileRequests;
    QList<Message> messages;
    QStringList errors;

    QList<QByteArray> chooseFiles(QWidget* parent,
                                  const platform::FileDialogRequest& request) override;
    platform::Answer message(QWidget* parent, const QString& text, const QString& caption,
                             platform::Buttons buttons) override;
    void reportError(QWidget* parent, const QString& text) override;
};

}  // namespace testsupport
