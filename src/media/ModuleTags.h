#pragma once

#include <cstddef>
#include <cstdint>

#include "media/TagReader.h"

namespace media {

// The FFmpeg module's tag entry, a plain C interface beside its decoder entry. It reads the
// container of the regular file open as `fd` (`size` bytes) within the same bounds as the
// decoder's opening, and hands each value it finds to `sink`, at most once a field:
// text at most kMaxTagTextBytes bytes, never cut inside a UTF-8 sequence (but otherwise as the
// file has it), the picture at most kMaxPictureBytes. Returns 0 when it read the
// container (with or without tags), -1 when it could not or was built for another `version`.
// The descriptor stays the caller's.
enum ModuleTagField : int {
    kModuleTagTitle = 1,
    kModuleTagArtist = 2,
    kModuleTagAlbum = 3,
    kModuleTagTrack = 4,
    kModuleTagPicture = 5,
};

extern "C" {
using ModuleTagSink = void (*)(void* context, int field, const char* bytes, std::size_t size);
using TagModuleEntry = int (*)(int version, int fd, std::int64_t size, void* context,
                               ModuleTagSink sink);
}
inline constexpr int kTagModuleVersion = 1;
inline constexpr const char* kTagModuleEntry = "xingfan_read_ffmpeg_tags";

}  // namespace media
