/*
 * Picks one routing for the whole block from the heard bits, then scales the frames in place with
 * the two gains unpacked from the gain word.
 */
#include "media/ChannelMixer.h"

#include <algorithm>

#include "media/DeviceCommand.h"

namespace media {

void mixChannels(float* frames, std::size_t count, unsigned heard, std::uint32_t gainWord) {
    const float leftGain = static_cast<float>(gainWord & 0xFFFFu) / 65535.0f;
    const float rightGain = static_cast<float>(gainWord >> 16) / 65535.0f;
    float* const end = frames + 2 * count;
    switch (heard & kHearBoth) {
        case kHearBoth:
            // A full word, 65535 / 65535, gives exactly 1.0, so the samples can stay as they are.
            if (leftGain == 1.0f && rightGain == 1.0f) {
                return;
            }
            for (float* f = frames; f != end; f += 2) {
                f[0] *= leftGain;
                f[1] *= rightGain;
            }
            return;
        case kHearLeft:
            for (float* f = frames; f != end; f += 2) {
                // The other side is written first: the next line overwrites f[0], the source for
                // both.
                f[1] = f[0] * rightGain;
                f[0] *= leftGain;
            }
            return;
        case kHearRight:
            for (float* f = frames; f != end; f += 2) {
                f[0] = f[1] * leftGain;
                f[1] *= rightGain;
            }
            return;
        default:
            std::fill(frames, end, 0.0f);
            return;
    }
}

}  // namespace media
