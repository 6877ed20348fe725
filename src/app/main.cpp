#include "app/CommandLine.h"
#include "app/Startup.h"
#include "media/EngineDevice.h"
#include "media/MediaDevice.h"
#include "platform/QtDialogs.h"

int main(int argc, char** argv) {
    if (const auto code = app::handleInformationOption(argc, argv, stdout)) {
        return *code;
    }
    return app::run(argc, argv,
                    {[] { return std::make_unique<platform::QtDialogs>(); },
                     [] { return media::createEngineDevice(); }});
}
