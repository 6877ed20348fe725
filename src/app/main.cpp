#include "app/CommandLine.h"
#include "app/EarlyStart.h"
#include "app/Services.h"
#include "app/SessionEndSignals.h"
#include "app/WindowsModule.h"
#include "media/EngineDevice.h"
#include "media/MediaDevice.h"
#include "media/SoundStart.h"

int main(int argc, char** argv) {
    // First of all: a logout or Ctrl+C at any moment of the start is the program's to handle.
    app::SessionEndSignals sessionEnd;
    if (const auto code = app::handleInformationOption(argc, argv, stdout)) {
        return *code;
    }
    // The sound server's libraries and connection come on a thread of their own; the engine
    // takes them when it opens its first output.
    // When the start is sure to play the file named on the command line, it plays from here on,
    // before the windows' libraries are mapped, and the main window takes it over as it sounds.
    // Only a background picture of an uncommon kind needs the windows' reader to decide.
    app::WindowsModule windows;
    const std::unique_ptr<app::EarlyStart> early = app::EarlyStart::begin(
        argc, argv, media::SoundStart::begin(),
        [&windows](const QString& file) { return windows.backgroundLoads(file); });
    // The windows' libraries are mapped once that sound has begun: while the dynamic loader maps
    // a library, no other thread of the process can start, and the sound path starts three
    // (the server connection's, the reading ahead's and the engine's).
    early->waitUntilSettled();
    return windows.run(argc, argv,
                       {{}, [&early] { return early->takeDevice(); }, [&early] { early->stop(); }},
                       sessionEnd);
}
