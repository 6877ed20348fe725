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

// The ID3 tags (version 2, else version 1) of an MPEG audio file. Empty for a file that is
// missing, no regular file, or no MPEG audio: the content decides, not the name.
FileTags readMpegTags(const std::string& path);

}  // namespace media
