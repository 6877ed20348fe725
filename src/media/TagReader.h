#pragma once

#include <string>

namespace media {

// The tags of a media file as its bytes give them. Text is UTF-8 as far as the file's tags
// declare it, but not checked: the caller treats it as untrusted. Every field is bounded.
struct FileTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string track;    // as written, e.g. "3" or "3/12"
    std::string picture;  // the front cover's bytes, else the first picture's
    std::string pictureMimeType;
};

inline constexpr std::size_t kMaxTagTextBytes = 1024;
inline constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;

class FfmpegModule;

// The ID3 tags (version 2, else version 1) of an MPEG audio file. Empty for a file that is
// missing, no regular file, or no MPEG audio: the content decides, not the name.
FileTags readMpegTags(const std::string& path);

// The tags of any media file the player reads: MPEG audio by its ID3 tags, without FFmpeg;
// any other file by what FFmpeg finds in its container, through `ffmpeg` (which loads its
// module then, if it has not yet). Empty for a file that has none or cannot be read.
FileTags readFileTags(const std::string& path, FfmpegModule& ffmpeg);
// The same through a module of its own, kept loaded for the rest of the process once needed.
FileTags readFileTags(const std::string& path);

}  // namespace media
