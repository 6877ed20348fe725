#include "settings/PlainBitmap.h"

#include <QFile>
#include <QtEndian>

#include "platform/ReadableFile.h"

namespace settings {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;

// A picture this large always loads under the toolkit's allocation limit, whose default has
// never been lower; a larger one is left to the toolkit's own answer.
constexpr qint64 kSurelyAllowedBytes = qint64{128} * 1024 * 1024;

std::uint32_t word32(const char* at) {
    return qFromLittleEndian<std::uint32_t>(at);
}

std::uint16_t word16(const char* at) {
    return qFromLittleEndian<std::uint16_t>(at);
}

}  // namespace

std::optional<PlainBitmapLayout> PlainBitmapLayout::read(QIODevice& device,
                                                         qint64 pictureBytesLimit) {
    char header[kHeadersBytes];
    if (device.read(header, kHeadersBytes) != kHeadersBytes || header[0] != 'B' ||
        header[1] != 'M' || word32(header + 10) != kHeadersBytes ||
        word32(header + 14) != kInfoHeaderBytes) {
        return std::nullopt;
    }
    const char* info = header + kFileHeaderBytes;
    PlainBitmapLayout layout;
    layout.width = static_cast<std::int32_t>(word32(info + 4));
    const auto height = static_cast<std::int32_t>(word32(info + 8));
    layout.topDown = height < 0;
    layout.rows = layout.topDown ? -static_cast<qint64>(height) : height;
    if (layout.width <= 0 || layout.rows == 0 || word16(info + 12) != 1 ||
        word16(info + 14) != 24 || word32(info + 16) != 0 || word32(info + 32) != 0) {
        return std::nullopt;
    }
    layout.rowBytes = (qint64{layout.width} * 3 + 3) & ~qint64{3};
    // Width and rows come from the file: each is bounded by a division before any product, so
    // no product of them can overflow.
    if ((device.size() - kHeadersBytes) / layout.rowBytes < layout.rows ||
        pictureBytesLimit / 4 / layout.width < layout.rows) {
        return std::nullopt;
    }
    layout.dotsPerMeterX = static_cast<std::int32_t>(word32(info + 24));
    layout.dotsPerMeterY = static_cast<std::int32_t>(word32(info + 28));
    return layout;
}

std::optional<bool> plainBitmapFileLoads(const QString& path) {
    QFile file;
    if (!platform::openReadable(path, file).isEmpty() || file.peek(2) != "BM") {
        return false;
    }
    if (PlainBitmapLayout::read(file, kSurelyAllowedBytes)) {
        return true;
    }
    return std::nullopt;
}

}  // namespace settings
