#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Tags of WAV and FLAC files written byte by byte into a plain file of that kind, so that a test
// makes the tagged file it reads, damaged as it likes.
namespace testsupport {

inline std::string littleEndian32(std::uint32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

inline std::string bigEndian(std::uint32_t value, int bytes) {
    std::string out(static_cast<std::size_t>(bytes), '\0');
    for (int i = bytes - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return out;
}

// One RIFF chunk, padded to an even size; `declared` (when set) is the size its header claims.
inline std::string riffChunk(const std::string& id, const std::string& body,
                             std::int64_t declared = -1) {
    const auto size = static_cast<std::uint32_t>(declared >= 0 ? declared : body.size());
    return id + littleEndian32(size) + body + (body.size() % 2 != 0 ? std::string(1, '\0') : "");
}

// A LIST chunk of INFO entries, e.g. {"INAM", "Title"}; each value ends with a NUL.
inline std::string riffInfo(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string body = "INFO";
    for (const auto& [id, value] : entries) {
        body += riffChunk(id, value + std::string(1, '\0'));
    }
    return riffChunk("LIST", body);
}

// `wav` with `chunk` just before its sound, and the RIFF size made to match.
inline std::string wavWith(const std::string& wav, const std::string& chunk) {
    const std::size_t sound = wav.find("data", 12);
    if (sound == std::string::npos) {
        return {};
    }
    std::string out = wav.substr(0, sound) + chunk + wav.substr(sound);
    const std::string size = littleEndian32(static_cast<std::uint32_t>(out.size() - 8));
    out.replace(4, 4, size);
    return out;
}

// A FLAC metadata block's body of Vorbis comments, e.g. {"TITLE=Song"}.
inline std::string vorbisComments(const std::vector<std::string>& comments) {
    std::string body = littleEndian32(4) + "test" + littleEndian32(comments.size());
    for (const std::string& comment : comments) {
        body += littleEndian32(static_cast<std::uint32_t>(comment.size())) + comment;
    }
    return body;
}

// A FLAC picture block's body: `type` 3 is the front cover.
inline std::string flacPicture(int type, const std::string& mimeType, const std::string& bytes) {
    return bigEndian(static_cast<std::uint32_t>(type), 4) +
           bigEndian(static_cast<std::uint32_t>(mimeType.size()), 4) + mimeType + bigEndian(0, 4) +
           bigEndian(1, 4) + bigEndian(1, 4) + bigEndian(24, 4) + bigEndian(0, 4) +
           bigEndian(static_cast<std::uint32_t>(bytes.size()), 4) + bytes;
}

inline constexpr int kFlacComments = 4;
inline constexpr int kFlacPicture = 6;

// `flac` with its stream information kept and every other metadata block replaced by `blocks`
// (kind and body); an empty string when `flac` is no FLAC file.
inline std::string flacWith(const std::string& flac,
                            const std::vector<std::pair<int, std::string>>& blocks) {
    if (flac.compare(0, 4, "fLaC") != 0) {
        return {};
    }
    std::string info;
    std::size_t at = 4;
    bool last = false;
    while (!last && at + 4 <= flac.size()) {
        const auto head = static_cast<unsigned char>(flac[at]);
        const std::size_t size = (std::size_t{static_cast<unsigned char>(flac[at + 1])} << 16) |
                                 (std::size_t{static_cast<unsigned char>(flac[at + 2])} << 8) |
                                 static_cast<unsigned char>(flac[at + 3]);
        last = (head & 0x80) != 0;
        if ((head & 0x7F) == 0) {
            info = flac.substr(at + 4, size);
        }
        at += 4 + size;
    }
    std::string out = "fLaC";
    std::vector<std::pair<int, std::string>> all{{0, info}};
    all.insert(all.end(), blocks.begin(), blocks.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int head = all[i].first | (i + 1 == all.size() ? 0x80 : 0);
        out += std::string(1, static_cast<char>(head)) +
               bigEndian(static_cast<std::uint32_t>(all[i].second.size()), 3) + all[i].second;
    }
    return out + flac.substr(at);
}

}  // namespace testsupport
