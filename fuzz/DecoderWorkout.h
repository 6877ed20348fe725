#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "media/AudioDecoder.h"

namespace fuzzing {

// What the engine does with a freshly opened decoder, pressed hard: a first second of sound (the
// ring buffer's fill), the length made sure of or not, a seek to `target` (often past the end, as
// a drag of the progress bar can ask), decoding to the end, and a seek past that end. Returns the
// first rule the decoder broke, or nullptr. `exact`: the decoder counts its frames exactly and
// its end is final (the MP3 decoder; FFmpeg's count follows the container's timestamps).
inline const char* workOut(media::AudioDecoder& decoder, std::int64_t target, bool confirm,
                           bool exact) {
    // Generous for any file of the sizes fuzzing and the tests use; a decoder still going
    // beyond it does not end.
    constexpr int kMostBlocks = 200000;
    const int rate = decoder.sampleRate();
    if (rate <= 0) {
        return "no rate";
    }
    std::vector<float> block;
    const auto decodeUpTo = [&](std::int64_t frames) -> const char* {
        for (int i = 0; i < kMostBlocks; ++i) {
            const std::int64_t before = decoder.nextFrame();
            block.clear();
            if (!decoder.decode(block)) {
                return nullptr;
            }
            if (block.size() % 2 != 0) {
                return "a block of half frames";
            }
            if (exact &&
                decoder.nextFrame() != before + static_cast<std::int64_t>(block.size() / 2)) {
                return "a block does not match the frames it claims";
            }
            if (decoder.nextFrame() >= frames) {
                return nullptr;
            }
        }
        return "decoding does not end";
    };
    if (const char* broken = decodeUpTo(rate)) {
        return broken;
    }
    if (confirm) {
        decoder.confirmLength(target);
    }
    decoder.seek(target);
    if (const char* broken = decodeUpTo(std::numeric_limits<std::int64_t>::max())) {
        return broken;
    }
    if (decoder.sampleRate() != rate) {
        return "the rate changed";
    }
    if (exact) {
        decoder.seek(decoder.nextFrame() + 1);
        block.clear();
        if (decoder.decode(block)) {
            return "sound past the end";
        }
    }
    return nullptr;
}

}  // namespace fuzzing
