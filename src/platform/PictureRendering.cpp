/*
 * Draws SVG pictures at device resolution and marks each result with its pixel ratio, so that Qt
 * lays it out at its logical size. The render functions share renderImage, and pixmapOf turns its
 * images into pixmaps. SvgIconEngine keeps only the path and renders on each request; for the
 * disabled mode it passes the result through disabledLook.
 */
#include "platform/PictureRendering.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace platform {

namespace {

QImage renderImage(QSvgRenderer& renderer, qreal devicePixelRatio, QSize logicalSize) {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // A 16 × 16 picture at ratio 1.5 gets 24 × 24 device pixels. A ratio of zero or less counts as
    // 1.
    const QSize pixels(int(std::lround(logicalSize.width() * ratio)),
                       int(std::lround(logicalSize.height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // An SVG that cannot be loaded leaves a transparent picture of the requested size.
    if (renderer.isValid() && !pixels.isEmpty()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Set only after the drawing, which is done in device pixels. With the ratio set earlier the
    // painter would scale by it as well, and at ratio 2 the picture would come out twice too
    // large.
    image.setDevicePixelRatio(ratio);
    return image;
}

QPixmap render(QSvgRenderer& renderer, qreal devicePixelRatio, QSize logicalSize) {
    return pixmapOf(renderImage(renderer, devicePixelRatio, logicalSize));
}

QImage tinted(const QImage& shape, const QColor& colour) {
    QImage copy = shape;
    QPainter tint(&copy);
    // SourceIn keeps the alpha of what is already there and replaces its colour, so the fill takes
    // the outline of the shape. Painting detaches the copy, and `shape` stays unchanged.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(copy.rect(), colour);
    return copy;
}

class SvgIconEngine : public QIconEngine {
  public:
    explicit SvgIconEngine(QString path) : path_(std::move(path)) {}

    QIconEngine* clone() const override { return new SvgIconEngine(path_); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels; the icon gives the pixmap its ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const qreal ratio = scale > 0 ? scale : 1.0;
        // renderSvgPicture expects a logical size and multiplies by the ratio again: 24 device
        // pixels at 1.5 become 16 logical ones, then 24 pixels.
        QPixmap picture = renderSvgPicture(path_, ratio, (QSizeF(size) / ratio).toSize());
        return mode == QIcon::Disabled ? disabledLook(picture) : picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // `rect` is in logical units while scaledPixmap takes device pixels, hence the conversion.
        const QSize pixels(int(std::lround(rect.width() * ratio)),
                           int(std::lround(rect.height() * ratio)));
        painter->drawPixmap(rect, scaledPixmap(pixels, mode, state, ratio));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

  private:
    QString path_;
};

}  // namespace

QPixmap renderSvgPicture(const QString& path, qreal devicePixelRatio, QSize logicalSize) {
    QSvgRenderer renderer(path);
    return render(renderer, devicePixelRatio, logicalSize);
}

QPixmap renderSvgPicture(const QByteArray& svg, qreal devicePixelRatio, QSize logicalSize) {
    QSvgRenderer renderer(svg);
    return render(renderer, devicePixelRatio, logicalSize);
}

QImage renderSvgImage(const QString& path, qreal devicePixelRatio, QSize logicalSize) {
    QSvgRenderer renderer(path);
    return renderImage(renderer, devicePixelRatio, logicalSize);
}

QPixmap pixmapOf(const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(image.devicePixelRatio());
    return pixmap;
}

QPixmap disabledLook(const QPixmap& picture) {
    const QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage shape(source.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    // Only the darker, solid parts of a picture stay visible when it is disabled.
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            // Faint edges and light colours drop out. Pure red has a grey value of 87 and stays;
            // pure yellow has 215 and goes.
            if (qAlpha(pixel) > 96 && qGray(pixel) < 200) {
                shape.setPixel(x, y, qRgba(0, 0, 0, 255));
            }
        }
    }
    const qreal ratio = picture.devicePixelRatio();
    // One logical pixel in device pixels, at least 1: a ratio of 1.5 gives 2.
    const int shadow = std::max(1, int(std::lround(ratio)));
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The white shadow goes first so that the grey shape covers it where they overlap.
    painter.drawImage(shadow, shadow, tinted(shape, Qt::white));
    painter.drawImage(0, 0, tinted(shape, QColor(128, 128, 128)));
    painter.end();
    QPixmap look = QPixmap::fromImage(result);
    look.setDevicePixelRatio(ratio);
    return look;
}

QIcon sharpSvgIcon(const QString& path) {
    // The icon takes ownership of the engine.
    return QIcon(new SvgIconEngine(path));
}

}  // namespace platform
