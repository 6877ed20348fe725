#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ID3 tags written byte by byte, so that a test makes the tagged MP3 file it reads.
namespace testsupport {

struct Id3Frame {
    std::string id;  // four letters, e.g. "TIT2"
    std::string body;
};

// A text frame of ID3 version 2.4 in UTF-8.
inline Id3Frame id3Text(const std::string& id, const std::string& utf8) {
    return {id, std::string(1, '\x03') + utf8};
}

// A picture frame: `type` 3 is the front cover.
inline Id3Frame id3Picture(const std::string& mimeType, int type, const std::string& bytes) {
    return {"APIC", std::string(1, '\x03') + mimeType + std::string(1, '\0') +
                        std::string(1, static_cast<char>(type)) + std::string(1, '\0') + bytes};
}

inline std::string syncSafe(std::uint32_t value) {
    std::string out(4, '\0');
    for (int i = 3; i >= 0; --i) {
        out[i] = static_cast<char>(value & 0x7F);
        value >>= 7;
    }
    return out;
}

// An ID3 version 2.4 tag holding `frames`.
inline std::string id3v2(const std::vector<Id3Frame>& frames) {
    std::string body;
    for (const Id3Frame& frame : frames) {
        body += frame.id + syncSafe(static_cast<std::uint32_t>(frame.body.size())) +
                std::string(2, '\0') + frame.body;
    }
    return std::string("ID3\x04\x00\x00", 6) + syncSafe(static_cast<std::uint32_t>(body.size())) +
           body;
}

// The 128 bytes of an ID3 version 1.1 tag, Latin-1 fields padded with NULs.
inline std::string id3v1(const std::string& title, const std::string& artist,
                         const std::string& album, int track) {
    const auto field = [](const std::string& text, std::size_t size) {
        std::string out = text.substr(0, size);
        out.resize(size, '\0');
        return out;
    };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field("2001", 4) +
           field("", 28) + std::string(1, '\0') + std::string(1, static_cast<char>(track)) +
           std::string(1, '\0');
}

// `mp3` without the ID3 version 2 tag it may start with.
inline std::string withoutId3v2(const std::string& mp3) {
    if (mp3.size() < 10 || mp3.compare(0, 3, "ID3") != 0) {
        return mp3;
    }
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i) {
        size = (size << 7) | (static_cast<unsigned char>(mp3[i]) & 0x7F);
    }
    size += 10;
    if ((static_cast<unsigned char>(mp3[5]) & 0x10) != 0) {
        size += 10;  // a footer
    }
    return size < mp3.size() ? mp3.substr(size) : std::string();
}

}  // namespace testsupport
