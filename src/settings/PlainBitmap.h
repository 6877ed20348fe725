#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

class QIODevice;

namespace settings {

// The commonest bitmap, and the one this program writes: a 40-byte information header, 24 bits
// a pixel, uncompressed, no palette, nothing between the headers and the pixels. Read from its
// headers with Qt Core alone, so that the start can tell whether the background loads before
// the toolkit's image classes are mapped.
struct PlainBitmapLayout {
    static constexpr int kHeadersBytes = 54;

    std::int32_t width = 0;
    // How many rows, and whether the first row of the file is the top one.
    qint64 rows = 0;
    bool topDown = false;
    // Bytes of one row in the file, padded to four.
    qint64 rowBytes = 0;
    std::int32_t dotsPerMeterX = 0;
    std::int32_t dotsPerMeterY = 0;

    // Reads the headers from `device`: the layout when they describe a plain bitmap whose
    // pixels the device holds, as a picture of at most `pictureBytesLimit` bytes at four bytes a
    // pixel. The device is left after what was read.
    static std::optional<PlainBitmapLayout> read(QIODevice& device, qint64 pictureBytesLimit);
};

// Whether the bitmap file at `path` loads, as far as that is told without the toolkit's image
// reader: false when nothing could read it (it cannot be opened as a regular file, or it does
// not start with "BM"), true when it is a plain bitmap that is whole and of a reasonable size,
// nothing for every other bitmap. Reads only.
std::optional<bool> plainBitmapFileLoads(const QString& path);

}  // namespace settings
