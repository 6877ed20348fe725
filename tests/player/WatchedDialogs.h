#pragma once

#include <functional>

#include "support/ScriptedDialogs.h"

// Scripted dialogs that also let a test look at the player while a message box is up, before
// it is answered.
class WatchedDialogs final : public platform::Dialogs {
  public:
    testsupport::ScriptedDialogs scripted;
    std::function<void()> onMessage;

    QList<QByteArray> chooseFiles(QWidget* parent,
                                  const platform::FileDialogRequest& request) override {
        return scripted.chooseFiles(parent, request);
    }
    platform::Answer message(QWidget* parent, const QString& text, const QString& caption,
                             platform::Buttons buttons) override {
        if (onMessage) {
            onMessage();
        }
        return scripted.message(parent, text, caption, buttons);
    }
    void reportError(QWidget* parent, const QString& text) override {
        scripted.reportError(parent, text);
    }
};
