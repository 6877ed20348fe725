#include "app/CommandLine.h"
#include "app/SessionEndSignals.h"
#include "app/Startup.h"
#include "media/EngineDevice.h"
#include "media/MediaDevice.h"
#include "platform/QtDialogs.h"

int main(int argc, char** argv) {
    // First of all: a logout or Ctrl+C at any moment of the start is the program's to handle.
    app::SessionEndSignals sessionEnd;
    if (const auto code = app::handleInformationOption(argc, argv, stdout)) {
        return *code;
    }
    return app::run(argc, argv,
                    {[] { return std::make_unique<platform::QtDialogs>(); },
                     [] { return media::createEngineDevice(); }},
                    sessionEnd);
}
