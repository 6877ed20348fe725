#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/AudioOutput.h"

namespace media {

// What decides the engine's output when the first file opens.
struct OutputPreference {
    // The output to use; unset means XINGFAN_AUDIO, else the first that answers of PulseAudio,
    // ALSA's default device and the null output.
    std::optional<OutputKind> forced;
    // For the null output: false plays as fast as decoding goes; `capture` receives every frame.
    bool paced = true;
    std::shared_ptr<std::vector<float>> capture;
    // Makes the output instead of all the above.
    std::function<std::unique_ptr<AudioOutput>()> make;
};

// The first output that opens at `rate`, tried in priority order. After the others failed the
// null output plays silently and says so once on stderr. Null when none opens, with every
// output's reason in `why`.
std::unique_ptr<AudioOutput> openPreferredOutput(const OutputPreference& preference, int rate,
                                                 std::string& why);

}  // namespace media
