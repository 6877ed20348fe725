#include "player/Pictures.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <utility>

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

constexpr int kImageListSize = 9;
constexpr int kTransportPictures = 9;
constexpr int kTextureWidth = 425;
constexpr int kTextureHeight = 200;

// The highest ratio of the screens: a picture drawn for it stays sharp on every screen.
qreal screenRatio() {
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

QString imageListPath(int index) {
    return QStringLiteral(":/pictures/imagelist-%1.svg").arg(index);
}

QString transportPath(int number) {
    return QStringLiteral(":/pictures/meplay%1.svg").arg(number);
}

QImage waterCanvas();
QImage paintWaterTexture(QImage image = waterCanvas());

// Every picture the main window's creation needs, drawn on a worker while the program starts.
struct DrawnPictures {
    qreal ratio = 1.0;
    // Handed over to the first one who asks, so that the window's copy is the only one: once a
    // background file has replaced it, its memory goes back.
    mutable QImage water;
    std::array<QImage, kImageListSize> imageList;
    std::array<QImage, kTransportPictures> transport;
};

DrawnPictures drawAll(qreal ratio, QImage waterCanvas) {
    DrawnPictures drawn;
    drawn.ratio = ratio;
    if (!waterCanvas.isNull()) {
        drawn.water = paintWaterTexture(std::move(waterCanvas));
    }
    for (int i = 0; i < kImageListSize; ++i) {
        drawn.imageList[i] = platform::renderSvgImage(imageListPath(i), ratio);
    }
    for (int i = 0; i < kTransportPictures; ++i) {
        drawn.transport[i] = platform::renderSvgImage(transportPath(i + 1), ratio);
    }
    return drawn;
}

std::shared_future<DrawnPictures>& drawing() {
    static std::shared_future<DrawnPictures> future;
    return future;
}

// The pictures drawn ahead, when they were drawn for the screen as it is now.
const DrawnPictures* drawnAhead() {
    const auto& future = drawing();
    if (!future.valid()) {
        return nullptr;
    }
    const DrawnPictures& drawn = future.get();
    return drawn.ratio == screenRatio() ? &drawn : nullptr;
}

QPixmap renderPicture(const QString& path) {
    registerPictures();
    return platform::renderSvgPicture(path, screenRatio());
}

}  // namespace

DrawingAhead::DrawingAhead(bool withWater) {
    if (qGuiApp == nullptr || drawing().valid()) {
        return;
    }
    // Registered here, on the GUI thread, before the worker reads the resources.
    registerPictures();
    // The texture's pixels come from the GUI thread's heap, where what the window allocates
    // later reuses them once a background file has replaced the texture. Allocated by the
    // worker, they would stay with its heap after it ended, unused.
    drawing() =
        std::async(std::launch::async, drawAll, screenRatio(), withWater ? waterCanvas() : QImage())
            .share();
}

DrawingAhead::~DrawingAhead() {
    if (drawing().valid()) {
        drawing().wait();
    }
}

namespace {

// In the screen's own 32-bit format: a label's pixmap then shares these pixels instead of
// holding a converted copy of them.
QImage waterCanvas() {
    return QImage(kTextureWidth, kTextureHeight, QImage::Format_RGB32);
}

QImage paintWaterTexture(QImage image) {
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
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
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
            int channels[3];
            for (int channel = 0; channel < 3; ++channel) {
                const double value = deep[channel] + (light[channel] - deep[channel]) * t;
                channels[channel] = static_cast<int>(std::lround(value * 255.0));
            }
            line[x] = qRgb(channels[0], channels[1], channels[2]);
        }
    }
    return image;
}

}  // namespace

QList<QPixmap> imageList() {
    const DrawnPictures* drawn = drawnAhead();
    QList<QPixmap> list;
    for (int i = 0; i < kImageListSize; ++i) {
        list.append(drawn != nullptr ? platform::pixmapOf(drawn->imageList[i])
                                     : renderPicture(imageListPath(i)));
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
    const DrawnPictures* drawn = drawnAhead();
    if (drawn != nullptr && number >= 1 && number <= kTransportPictures) {
        return buttonIcon(platform::pixmapOf(drawn->transport[number - 1]));
    }
    return buttonIcon(renderPicture(transportPath(number)));
}

QImage waterTexture() {
    const auto& future = drawing();
    if (future.valid()) {
        QImage drawn = std::exchange(future.get().water, QImage());
        if (!drawn.isNull()) {
            return drawn;
        }
    }
    return paintWaterTexture();
}

}  // namespace pictures
