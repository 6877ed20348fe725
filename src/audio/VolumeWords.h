#pragma once

#include <cstdint>

namespace audio {

// The volume bar runs against loudness: 0 at the top is the loudest, 65535 at the bottom silent.
inline constexpr int kVolumeTop = 0;
inline constexpr int kVolumeBottom = 65535;

// The output gain for bar position `p`: 65535 - p for the left speaker (low word) and the same
// for the right speaker (high word), so that the bar governs both.
constexpr std::uint32_t waveVolumeWord(int p) {
    const auto level = static_cast<std::uint32_t>(kVolumeBottom - p) & 0xFFFFu;
    return level | (level << 16);
}

// The auxiliary volume word for bar position `p`: v = 255 - p shifted into the second byte of
// each channel word. From 256 on v is negative and its sign bits fill the upper bytes; the word is
// kept exactly so, to 32 bits.
constexpr std::uint32_t auxVolumeWord(int p) {
    const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(255 - p));
    return (v << 8) | (v << 24);
}

}  // namespace audio
