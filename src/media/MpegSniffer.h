#pragma once

#include <cstdint>
#include <optional>

#include "media/FileHandle.h"

namespace media {

// Decides from a bounded number of bytes whether a file is MPEG audio (MP3, and MP2/MP1 as
// libmpg123 reads them): ID3v2 tags are skipped by their declared size, however large, and the
// sound must begin within a short stretch after them with several consecutive frame headers
// that agree, each where the one before says it ends. A lone sync pattern, as random bytes or a
// WAV file may hold, is not enough. Returns the offset of the first frame.
std::optional<std::int64_t> findMpegAudio(const FileHandle& file);

// The length in bytes of the MPEG audio frame whose header starts at `header`, or 0 when the
// four bytes are no valid header (free-format frames, which cannot be chained, count as invalid).
// `same` (optional) must be the header of an earlier frame of the same stream.
int mpegFrameBytes(const std::uint8_t* header, const std::uint8_t* same = nullptr);

}  // namespace media
