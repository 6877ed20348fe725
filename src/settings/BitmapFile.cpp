/*
 * Reads and writes bitmap files through a QIODevice. Loading checks that the file is readable and
 * starts with "BM", tries the plain 24-bit reader, then falls back to QImageReader on the same
 * open file. That works only while each attempt leaves the position at the start of the bitmap.
 * Saving goes through QSaveFile, so the target is replaced only by commit().
 */
#include "settings/BitmapFile.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ReadableFile.h"
#include "settings/PlainBitmap.h"

namespace settings {

namespace {

// With an allocation limit of 0, Qt's value for none, the layout refuses every picture and the
// toolkit reads them all.
std::optional<QImage> readPlainBitmapHere(QIODevice& device) {
    // A larger picture goes to the toolkit's reader, which refuses what is over this limit.
    const std::optional<PlainBitmapLayout> layout =
        PlainBitmapLayout::read(device, qint64{QImageReader::allocationLimit()} * 1024 * 1024);
    if (!layout) {
        return std::nullopt;
    }
    QImage image(layout->width, static_cast<int>(layout->rows), QImage::Format_RGB32);
    if (image.isNull()) {
        return std::nullopt;
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(layout->rowBytes));
    for (qint64 r = 0; r < layout->rows; ++r) {
        if (device.read(reinterpret_cast<char*>(row.data()), layout->rowBytes) !=
            layout->rowBytes) {
            return std::nullopt;
        }
        auto* line = reinterpret_cast<QRgb*>(
            image.scanLine(static_cast<int>(layout->topDown ? r : layout->rows - 1 - r)));
        for (std::int32_t x = 0; x < layout->width; ++x) {
            // Pixels are stored blue, green, red. At width 5 they take 15 of the row's 16 bytes;
            // the padding byte is read but never used.
            const unsigned char* pixel = row.data() + 3 * x;
            line[x] = qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
    image.setDotsPerMeterX(layout->dotsPerMeterX);
    image.setDotsPerMeterY(layout->dotsPerMeterY);
    return image;
}

}  // namespace

std::optional<QImage> readPlainBitmap(QIODevice& device) {
    const qint64 start = device.pos();
    std::optional<QImage> image = readPlainBitmapHere(device);
    if (!image) {
        // Headers and perhaps some rows have been consumed by now.
        device.seek(start);
    }
    return image;
}

QImage loadBitmapFile(const QString& path) {
    // Checked before anything reads: a FIFO or a device would keep the reader waiting for good.
    QFile file;
    if (const QString why = platform::openReadable(path, file); !why.isEmpty()) {
        throw PictureError(QStringLiteral("无法打开图片文件 %1：%2").arg(path, why));
    }
    // peek leaves the two bytes unread, since both readers need the whole header.
    if (file.peek(2) != "BM") {
        throw PictureError(QStringLiteral("%1 不是有效的位图文件").arg(path));
    }
    if (std::optional<QImage> plain = readPlainBitmap(file)) {
        return *std::move(plain);
    }
    QImageReader reader(&file, "bmp");
    // Keeps the reader to the named format instead of choosing one by content.
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull()) {
        throw PictureError(
            QStringLiteral("%1 不是有效的位图文件：%2").arg(path, reader.errorString()));
    }
    return image;
}

void saveBitmapFile(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw PictureError(QStringLiteral("无法创建图片文件 %1：%2").arg(path, file.errorString()));
    }
    QImageWriter writer(&file, "bmp");
    if (!writer.write(image)) {
        file.cancelWriting();
        throw PictureError(
            QStringLiteral("无法写入图片文件 %1：%2").arg(path, writer.errorString()));
    }
    if (!file.commit()) {
        throw PictureError(QStringLiteral("无法写入图片文件 %1：%2").arg(path, file.errorString()));
    }
}

}  // namespace settings
