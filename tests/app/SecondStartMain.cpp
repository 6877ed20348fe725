// The player's start-up over scripted dialogs and a simulated device, so that a test can start
// it as a second instance and read what it asked: each message box is written to standard
// output as one line "caption|buttons|text" (text with its line breaks escaped) at the end.
// XINGFAN_SCRIPTED_ANSWER=ok answers OK, anything else Cancel.

#include <QFile>
#include <cstdio>

#include "app/SessionEndSignals.h"
#include "app/Startup.h"
#include "media/SimulatedDevice.h"
#include "support/ScriptedDialogs.h"

namespace {

class ForwardingDialogs final : public platform::Dialogs {
  public:
    explicit ForwardingDialogs(testsupport::ScriptedDialogs& target) : target_(target) {}
    QList<QByteArray> chooseFiles(QWidget* parent,
                                  const platform::FileDialogRequest& request) override {
        return target_.chooseFiles(parent, request);
    }
    platform::Answer message(QWidget* parent, const QString& text, const QString& caption,
                             platform::Buttons buttons) override {
        writeWhileAsked();
        return target_.message(parent, text, caption, buttons);
    }
    void reportError(QWidget* parent, const QString& text) override {
        target_.reportError(parent, text);
    }

  private:
    // What the other player does while the user reads the box: XINGFAN_SCRIPTED_WRITE is
    // "path|content", written over the file at path.
    static void writeWhileAsked() {
        const QByteArray order = qgetenv("XINGFAN_SCRIPTED_WRITE");
        const qsizetype bar = order.indexOf('|');
        if (bar < 0) {
            return;
        }
        QFile file(QString::fromUtf8(order.left(bar)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(order.mid(bar + 1)) != order.size() - bar - 1) {
            std::fprintf(stderr, "could not write %s\n", order.left(bar).constData());
        }
    }

    testsupport::ScriptedDialogs& target_;
};

}  // namespace

int main(int argc, char** argv) {
    app::SessionEndSignals sessionEnd;
    testsupport::ScriptedDialogs dialogs;
    const bool ok = qgetenv("XINGFAN_SCRIPTED_ANSWER") == "ok";
    dialogs.answers = {ok ? platform::Answer::Ok : platform::Answer::Cancel};
    const int code = app::run(argc, argv,
                              {[&dialogs] { return std::make_unique<ForwardingDialogs>(dialogs); },
                               [] { return std::make_unique<media::SimulatedDevice>(); },
                               {}},
                              sessionEnd);
    for (const auto& message : dialogs.messages) {
        QString text = message.text;
        text.replace("\n", "\\n").replace("\r", "\\r");
        std::printf("%s|%s|%s\n", message.caption.toUtf8().constData(),
                    message.buttons == platform::Buttons::OkCancel ? "OkCancel" : "Ok",
                    text.toUtf8().constData());
    }
    return code;
}
