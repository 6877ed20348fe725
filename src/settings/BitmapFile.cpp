#include "settings/BitmapFile.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ReadableFile.h"

namespace settings {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;

std::uint32_t word32(const char* at) {
    return qFromLittleEndian<std::uint32_t>(at);
}

std::uint16_t word16(const char* at) {
    return qFromLittleEndian<std::uint16_t>(at);
}

std::optional<QImage> readPlainBitmapHere(QIODevice& device) {
    char header[kHeadersBytes];
    if (device.read(header, kHeadersBytes) != kHeadersBytes || header[0] != 'B' ||
        header[1] != 'M' || word32(header + 10) != kHeadersBytes ||
        word32(header + 14) != kInfoHeaderBytes) {
        return std::nullopt;
    }
    const char* info = header + kFileHeaderBytes;
    const auto width = static_cast<std::int32_t>(word32(info + 4));
    const auto height = static_cast<std::int32_t>(word32(info + 8));
    const bool topDown = height < 0;
    const qint64 rows = topDown ? -static_cast<qint64>(height) : height;
    if (width <= 0 || rows == 0 || word16(info + 12) != 1 || word16(info + 14) != 24 ||
        word32(info + 16) != 0 || word32(info + 32) != 0) {
        return std::nullopt;
    }
    const qint64 rowBytes = (qint64{width} * 3 + 3) & ~qint64{3};
    // Width and rows come from the file: each is bounded by a division before any product, so
    // no product of them can overflow. A larger picture goes to the toolkit's reader, which
    // refuses what is over this limit.
    const qint64 pixelBytesLimit = qint64{QImageReader::allocationLimit()} * 1024 * 1024;
    if ((device.size() - kHeadersBytes) / rowBytes < rows || pixelBytesLimit / 4 / width < rows) {
        return std::nullopt;
    }
    QImage image(width, static_cast<int>(rows), QImage::Format_RGB32);
    if (image.isNull()) {
        return std::nullopt;
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes));
    for (qint64 r = 0; r < rows; ++r) {
        if (device.read(reinterpret_cast<char*>(row.data()), rowBytes) != rowBytes) {
            return std::nullopt;
        }
        auto* line =
            reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(topDown ? r : rows - 1 - r)));
        for (std::int32_t x = 0; x < width; ++x) {
            const unsigned char* pixel = row.data() + 3 * x;
            line[x] = qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
    image.setDotsPerMeterX(static_cast<std::int32_t>(word32(info + 24)));
    image.setDotsPerMeterY(static_cast<std::int32_t>(word32(info + 28)));
    return image;
}

}  // namespace

std::optional<QImage> readPlainBitmap(QIODevice& device) {
    const qint64 start = device.pos();
    std::optional<QImage> image = readPlainBitmapHere(device);
    if (!image) {
        device.seek(start);
    }
    return image;
}

QImage loadBitmapFile(const QString& path) {
    // Checked before anything reads: a FIFO or a device would keep the reader waiting for good.
    platform::ReadableFile opened(QFile::encodeName(path));
    if (!opened.isOpen()) {
        throw PictureError(QStringLiteral("无法打开图片文件 %1：%2").arg(path, opened.reason()));
    }
    QFile file;
    if (!file.open(opened.descriptor(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        throw PictureError(QStringLiteral("无法打开图片文件 %1：%2").arg(path, file.errorString()));
    }
    opened.release();
    if (file.peek(2) != "BM") {
        throw PictureError(QStringLiteral("%1 不是有效的位图文件").arg(path));
    }
    if (std::optional<QImage> plain = readPlainBitmap(file)) {
        return *std::move(plain);
    }
    QImageReader reader(&file, "bmp");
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
