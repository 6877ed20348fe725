// Feeds arbitrary bytes to the plain bitmap reader: whatever it takes must come out as the
// toolkit's own reader reads the same bytes, and whatever it leaves must leave the device where
// it was. What the start's check of the headers alone calls a plain bitmap, it must read.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "settings/BitmapFile.h"
#include "settings/PlainBitmap.h"

namespace {

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "plain bitmap mismatch: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(input);
    buffer.open(QIODevice::ReadOnly);
    const bool headersSayPlain =
        settings::PlainBitmapLayout::read(buffer, qint64{128} * 1024 * 1024).has_value();
    buffer.seek(0);
    const std::optional<QImage> ours = settings::readPlainBitmap(buffer);
    if (headersSayPlain && !ours) {
        mismatch("a bitmap whose headers are plain was not read");
    }
    if (!ours) {
        if (buffer.pos() != 0) {
            mismatch("a bitmap left to the toolkit was not rewound");
        }
        return 0;
    }
    QBuffer again;
    again.setData(input);
    again.open(QIODevice::ReadOnly);
    QImageReader reader(&again, "bmp");
    reader.setDecideFormatFromContent(false);
    const QImage toolkit = reader.read();
    if (toolkit.isNull()) {
        mismatch("read a bitmap the toolkit refuses");
    }
    if (toolkit.format() != ours->format() || toolkit != *ours) {
        mismatch("pixels differ from the toolkit's");
    }
    if (toolkit.dotsPerMeterX() != ours->dotsPerMeterX() ||
        toolkit.dotsPerMeterY() != ours->dotsPerMeterY()) {
        mismatch("resolution differs from the toolkit's");
    }
    return 0;
}
