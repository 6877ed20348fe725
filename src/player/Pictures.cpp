#include "player/Pictures.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/PictureRendering.h"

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

// The highest ratio of the screens: a picture drawn for it stays sharp on every screen.
qreal screenRatio() {
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap renderPicture(const QString& path) {
    registerPictures();
    return platform::renderSvgPicture(path, screenRatio());
}

constexpr int kTextureWidth = 425;
constexpr int kTextureHeight = 200;

QImage paintWaterTexture() {
    QImage image(kTextureWidth, kTextureHeight, QImage::Format_RGB888);
    const double deep[3] = {150 / 255.0, 196 / 255.0, 232 / 255.0};
    const double light[3] = {250 / 255.0, 253 / 255.0, 255 / 255.0};
    // The slow waves run along one direction each: worked out once per column, row or diagonal.
    std::array<double, kTextureWidth> alongX{};
    for (int x = 0; x < kTextureWidth; ++x) {
        alongX[x] = 2.0 * std::sin(x * 0.038 + 1.7);
    }
    std::array<double, kTextureHeight> alongY{};
    for (int y = 0; y < kTextureHeight; ++y) {
        alongY[y] = 2.2 * std::sin(y * 0.045 + 0.8);
    }
    std::array<double, kTextureWidth + kTextureHeight> alongSum{};
    std::array<double, kTextureWidth + kTextureHeight> alongDifference{};
    for (int i = 0; i < kTextureWidth + kTextureHeight; ++i) {
        alongSum[i] = 1.3 * std::sin(i * 0.021);
        alongDifference[i] = 1.1 * std::sin((i - (kTextureHeight - 1)) * 0.027);
    }
    for (int y = 0; y < kTextureHeight; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < kTextureWidth; ++x) {
            // Crossing ripples, bent by slower waves, give the bright threads of light that
            // play on shallow water.
            const double bendX = alongY[y] + alongSum[x + y];
            const double bendY = alongX[x] + alongDifference[x - y + kTextureHeight - 1];
            const double a = std::sin(x * 0.085 + bendX);
            const double b = std::sin(y * 0.11 + bendY);
            const double c = std::sin((x * 0.6 + y) * 0.07 + bendX * 0.7 - bendY * 0.5);
            const double ab = 1.0 - std::fabs(a * b);
            const double ab2 = ab * ab;
            const double cc = 1.0 - std::fabs(c);
            const double cc2 = cc * cc;
            const double cc4 = cc2 * cc2;
            const double threads = ab2 * ab2 * ab2 * 0.55 + cc4 * cc4 * 0.45;
            const double t = std::clamp(0.25 + threads * 0.9, 0.0, 1.0);
            for (int channel = 0; channel < 3; ++channel) {
                const double value = deep[channel] + (light[channel] - deep[channel]) * t;
                line[x * 3 + channel] = static_cast<uchar>(std::lround(value * 255.0));
            }
        }
    }
    return image;
}

}  // namespace

QList<QPixmap> imageList() {
    QList<QPixmap> list;
    for (int i = 0; i < 9; ++i) {
        list.append(renderPicture(QStringLiteral(":/pictures/imagelist-%1.svg").arg(i)));
    }
    return list;
}

QIcon buttonIcon(const QPixmap& picture) {
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(platform::disabledLook(picture), QIcon::Disabled);
    return icon;
}

QIcon transportPicture(int number) {
    return buttonIcon(renderPicture(QStringLiteral(":/pictures/meplay%1.svg").arg(number)));
}

QImage waterTexture() {
    static const QImage texture = paintWaterTexture();
    return texture;
}

}  // namespace pictures
