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

// An output of the first choice, made and connected ahead on another thread (SoundStart).
struct EarlyOutput {
    OutputKind kind = OutputKind::Null;
    std::unique_ptr<AudioOutput> output;
    // When false, the output's errorText() says why, and it is not tried again.
    bool connected = false;
};

// The kind tried first for `preference`; unset when `preference.make` makes the output.
std::optional<OutputKind> firstOutputChoice(const OutputPreference& preference);

// The first output that opens at `rate`, tried in priority order; `early`, when it is of a kind
// in that order, stands for that kind. After the others failed the null output plays silently
// and says so once on stderr. Null when none opens, with every output's reason in `why`.
std::unique_ptr<AudioOutput> openPreferredOutput(const OutputPreference& preference, int rate,
                                                 std::string& why,
                                                 std::optional<EarlyOutput> early = {});

}  // namespace media
