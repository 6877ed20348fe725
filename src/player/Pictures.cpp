#include "player/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

// The resources live in a static library; they are registered on first use.
static void registerPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
}

namespace pictures {

namespace {

QPixmap renderSvg(const QString& path) {
    registerPictures();
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

QList<QPixmap> imageList() {
    QList<QPixmap> list;
    for (int i = 0; i < 9; ++i) {
        list.append(renderSvg(QStringLiteral(":/pictures/imagelist-%1.svg").arg(i)));
    }
    return list;
}

QPixmap disabledPicture(const QPixmap& picture) {
    const QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage shape(source.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    // Only the darker, solid parts of a picture stay visible when it is disabled.
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            if (qAlpha(pixel) > 96 && qGray(pixel) < 200) {
                shape.setPixel(x, y, qRgba(0, 0, 0, 255));
            }
        }
    }
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    const auto tinted = [&shape](QColor colour) {
        QImage copy = shape;
        QPainter tint(&copy);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(copy.rect(), colour);
        return copy;
    };
    painter.drawImage(1, 1, tinted(Qt::white));
    painter.drawImage(0, 0, tinted(QColor(128, 128, 128)));
    painter.end();
    return QPixmap::fromImage(result);
}

QIcon transportPicture(int number) {
    const QPixmap normal = renderSvg(QStringLiteral(":/pictures/meplay%1.svg").arg(number));
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(disabledPicture(normal), QIcon::Disabled);
    return icon;
}

QImage waterTexture() {
    QImage image(425, 200, QImage::Format_RGB888);
    const QColor deep(150, 196, 232);
    const QColor light(250, 253, 255);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Crossing ripples, bent by slower waves, give the bright threads of light that
            // play on shallow water.
            const double bendX = 2.2 * std::sin(y * 0.045 + 0.8) + 1.3 * std::sin((x + y) * 0.021);
            const double bendY = 2.0 * std::sin(x * 0.038 + 1.7) + 1.1 * std::sin((x - y) * 0.027);
            const double a = std::sin(x * 0.085 + bendX);
            const double b = std::sin(y * 0.11 + bendY);
            const double c = std::sin((x * 0.6 + y) * 0.07 + bendX * 0.7 - bendY * 0.5);
            const double threads = std::pow(1.0 - std::fabs(a * b), 6.0) * 0.55 +
                                   std::pow(1.0 - std::fabs(c), 8.0) * 0.45;
            const double t = std::clamp(0.25 + threads * 0.9, 0.0, 1.0);
            image.setPixelColor(
                x, y,
                QColor::fromRgbF(deep.redF() + (light.redF() - deep.redF()) * t,
                                 deep.greenF() + (light.greenF() - deep.greenF()) * t,
                                 deep.blueF() + (light.blueF() - deep.blueF()) * t));
        }
    }
    return image;
}

}  // namespace pictures
