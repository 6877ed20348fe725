#include "media/AudioOutput.h"

#include "media/AlsaOutput.h"
#include "media/NullOutput.h"
#include "media/PulseOutput.h"

namespace media {

bool parseOutputKind(const std::string& text, OutputKind& kind) {
    if (text == "pulse") {
        kind = OutputKind::Pulse;
    } else if (text == "alsa") {
        kind = OutputKind::Alsa;
    } else if (text == "null") {
        kind = OutputKind::Null;
    } else {
        return false;
    }
    return true;
}

std::unique_ptr<AudioOutput> makeOutput(OutputKind kind) {
    switch (kind) {
        case OutputKind::Pulse:
            return std::make_unique<PulseOutput>();
        case OutputKind::Alsa:
            return std::make_unique<AlsaOutput>();
        case OutputKind::Null:
            break;
    }
    return std::make_unique<NullOutput>();
}

}  // namespace media
