/*
 * Maps output names to kinds, and kinds to new outputs: two come from loadable modules, one is
 * built in.
 */
#include "media/AudioOutput.h"

#include "media/NullOutput.h"
#include "media/OutputModule.h"

namespace media {

bool parseOutputKind(const std::string& text, OutputKind& kind) {
    if (text == "pulse") {
        kind = OutputKind::Pulse;
    } else if (text == "alsa") {
        kind = OutputKind::Alsa;
    } else if (text == "null") {
        kind = OutputKind::Null;
    } else {
        // `kind` keeps the value the caller gave it.
        return false;
    }
    return true;
}

std::unique_ptr<AudioOutput> makeOutput(OutputKind kind) {
    switch (kind) {
        case OutputKind::Pulse:
            return OutputModule::pulse().make();
        case OutputKind::Alsa:
            return OutputModule::alsa().make();
        case OutputKind::Null:
            // Leaves the switch for the NullOutput below, which needs no module.
            break;
    }
    return std::make_unique<NullOutput>();
}

}  // namespace media
