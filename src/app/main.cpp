#include "app/CommandLine.h"
#include "app/EarlyStart.h"
#include "app/SessionEndSignals.h"
#include "app/Startup.h"
#include "media/EngineDevice.h"
#include "media/MediaDevice.h"
#include "media/SoundStart.h"
#include "platform/QtDialogs.h"

int main(int argc, char** argv) {
    // First of all: a logout or Ctrl+C at any moment of the start is the program's to handle.
    app::SessionEndSignals sessionEnd;
    if (const auto code = app::handleInformationOption(argc, argv, stdout)) {
        return *code;
    }
    // The sound server's libraries and connection come on a thread of their own while the
    // toolkit starts; the engine takes them when it opens its first output.
    // When the start is sure to play the file named on the command line, it plays from here on;
    // the main window takes it over as it sounds.
    const std::unique_ptr<app::EarlyStart> early =
        app::EarlyStart::begin(argc, argv, media::SoundStart::begin());
    return app::run(argc, argv,
                    {[] { return std::make_unique<platform::QtDialogs>(); },
                     [&early] { return early->takeDevice(); }, [&early] { early->stop(); }},
                    sessionEnd);
}
