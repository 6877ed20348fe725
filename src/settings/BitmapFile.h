#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <stdexcept>

class QIODevice;

namespace settings {

// A picture file that cannot be read or written; the text names the file and the reason.
class PictureError : public std::runtime_error {
  public:
    explicit PictureError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Reads a Windows bitmap file. Only regular files that start with "BM" and decode as a bitmap
// load; anything else (a FIFO or a device included, which are never waited on) raises
// PictureError.
QImage loadBitmapFile(const QString& path);

// Reads the commonest bitmap, and the one this program writes: 24 bits a pixel, uncompressed,
// nothing between the headers and the pixels. The toolkit's reader would first load every image
// plugin to ask whether one of them reads bitmaps. Any other bitmap, or one that is cut short
// or too large, gives nothing, and the device is left where it was for the toolkit's reader.
std::optional<QImage> readPlainBitmap(QIODevice& device);

// Writes `image` as a Windows bitmap file, whole or not at all: a failed write leaves the
// previous file as it was and raises PictureError.
void saveBitmapFile(const QImage& image, const QString& path);

}  // namespace settings
