/*
 * Reads and writes Windows bitmaps, turning each failure it detects into a PictureError with the
 * path and, where there is one, the reason. Loading checks the file, then its signature, then
 * decodes it. Saving goes through QSaveFile, so the file at the path is replaced only by a
 * successful commit().
 */
#include "settings/BitmapFile.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "platform/ReadableFile.h"

namespace settings {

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
    // Given up only after QFile has taken the descriptor over with AutoCloseHandle; with two
    // owners it would be closed twice.
    opened.release();
    // peek leaves the position at the start, where the reader must begin.
    if (file.peek(2) != "BM") {
        throw PictureError(QStringLiteral("%1 不是有效的位图文件").arg(path));
    }
    QImageReader reader(&file, "bmp");
    // Holds the reader to the bmp format instead of letting the content choose another.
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
