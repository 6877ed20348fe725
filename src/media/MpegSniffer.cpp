#include "media/MpegSniffer.h"

#include <algorithm>
#include <vector>

namespace media {

namespace {

// Where the first frame must begin after the tags, and how many frames in a row make a stream.
constexpr std::int64_t kSearchBytes = 64 * 1024;
constexpr int kFramesInARow = 4;
// The longest frame there is (MPEG 1 layer II at 384 kbps, 32 kHz, padded), rounded up.
constexpr std::int64_t kLongestFrame = 4800;
// Tags in a row that are skipped before giving up; a file made of tags holds no sound.
constexpr int kMostTags = 16;
constexpr std::int64_t kId3HeaderBytes = 10;
constexpr std::int64_t kId3v1Bytes = 128;

// kbps by [MPEG 1 ? 0 : 1][layer 1..3 as 0..2][index]
constexpr int kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
// Hz by [version bits: 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1][index]
constexpr int kRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// The offset just after the ID3v2 tags at `offset`, each skipped by its declared size.
std::int64_t skipId3Tags(const FileHandle& file, std::int64_t offset) {
    for (int i = 0; i < kMostTags; ++i) {
        std::uint8_t h[kId3HeaderBytes];
        if (!readFullyAt(file.fd(), h, sizeof h, offset) || h[0] != 'I' || h[1] != 'D' ||
            h[2] != '3' || h[3] == 0xFF || h[4] == 0xFF ||
            ((h[6] | h[7] | h[8] | h[9]) & 0x80) != 0) {
            return offset;
        }
        const std::int64_t body = (std::int64_t{h[6]} << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
        const bool footer = (h[5] & 0x10) != 0;
        offset += kId3HeaderBytes + body + (footer ? kId3HeaderBytes : 0);
    }
    return offset;
}

}  // namespace

int mpegFrameBytes(const std::uint8_t* h, const std::uint8_t* same) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) {
        return 0;
    }
    const int version = (h[1] >> 3) & 3;
    const int layer = 4 - ((h[1] >> 1) & 3);  // 1..3, 4 is reserved
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 4 || rateIndex == 3 || (h[3] & 3) == 2) {
        return 0;
    }
    // Within one stream version, layer and sampling rate stay.
    if (same != nullptr && (((h[1] ^ same[1]) & 0x1E) != 0 || ((h[2] ^ same[2]) & 0x0C) != 0)) {
        return 0;
    }
    const int kbps = kBitrates[version == 3 ? 0 : 1][layer - 1][bitrateIndex];
    if (kbps == 0) {
        return 0;
    }
    const int rate = kRates[version][rateIndex];
    const int padding = (h[2] >> 1) & 1;
    if (layer == 1) {
        return (12 * kbps * 1000 / rate + padding) * 4;
    }
    const int perSample = layer == 3 && version != 3 ? 72 : 144;
    return perSample * kbps * 1000 / rate + padding;
}

std::optional<std::int64_t> findMpegAudio(const FileHandle& file) {
    const std::int64_t start = skipId3Tags(file, 0);
    if (start >= file.size()) {
        return std::nullopt;
    }
    const std::int64_t want = kSearchBytes + kFramesInARow * kLongestFrame;
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::int64_t>(want, file.size() - start)));
    if (!readFullyAt(file.fd(), bytes.data(), bytes.size(), start)) {
        return std::nullopt;
    }
    const auto size = static_cast<std::int64_t>(bytes.size());
    // Frames may run to the end of the file, which a short file reaches before kFramesInARow.
    const bool holdsTheEnd = start + size == file.size();
    const std::int64_t searchEnd = std::min<std::int64_t>(kSearchBytes, size - 4);
    for (std::int64_t first = 0; first < searchEnd; ++first) {
        const std::uint8_t* head = &bytes[static_cast<std::size_t>(first)];
        std::int64_t at = first;
        int frames = 0;
        while (frames < kFramesInARow && at + 4 <= size) {
            const int length = mpegFrameBytes(&bytes[static_cast<std::size_t>(at)], head);
            if (length == 0) {
                break;
            }
            at += length;
            ++frames;
        }
        // A short file: its frames reach the end, or an ID3v1 tag, or a cut last frame.
        const bool endsWithTheFile = holdsTheEnd && frames >= 2 && at >= size - kId3v1Bytes;
        if (frames >= kFramesInARow || endsWithTheFile) {
            return start + first;
        }
    }
    return std::nullopt;
}

}  // namespace media
