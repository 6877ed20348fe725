#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

// Routes and scales interleaved stereo frames in place, as they go to the output.
// `heard` (kHearLeft, kHearRight): both heard is stereo; one heard plays that source channel on
// both speakers; none is silence. `gainWord`: left gain in the low word, right gain in the high
// word, 0..65535 linear.
void mixChannels(float* frames, std::size_t count, unsigned heard, std::uint32_t gainWord);

}  // namespace media
