/*
 * Checks that SVG pictures are drawn afresh at the screen's pixel ratio instead of being enlarged
 * from 16 x 16. renderSvgPicture is tested first, for size and sharp edges, and its results then
 * serve as the reference for disabledLook and sharpSvgIcon. Sharpness is judged by counting partly
 * transparent pixels, which a smoothed enlargement has in plenty and a drawing aligned to whole
 * pixels lacks.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/PictureRendering.h"

namespace {

// The folder is a string literal from the build, joined to the slash at compile time. The QString
// result matters: renderSvgPicture takes a QString as a path, but a QByteArray such as kSquare as
// the SVG text itself.
QString sourcePicture(const char* name) {
    return QStringLiteral(XINGFAN_PICTURES_DIR "/") + QString::fromLatin1(name);
}

// Half a pixel at 16 x 16 lies on whole pixels at twice the size: a sharp drawing then has
// only solid and empty pixels where a picture enlarged from 16 x 16 is smeared.
const QByteArray kSquare =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
    "<rect x='3.5' y='3.5' width='9' height='9' fill='black'/></svg>";

// Counts the pixels that are neither empty nor solid. A fully solid picture and a fully empty one
// both give 0, so a caller that needs to tell them apart must look at a pixel too.
int partlyCovered(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            count += alpha > 0 && alpha < 255;
        }
    }
    return count;
}

// Both sides are brought to one format first, since images in different formats compare as unequal
// even when they look alike.
bool samePixels(const QPixmap& a, const QPixmap& b) {
    return a.toImage().convertToFormat(QImage::Format_ARGB32) ==
           b.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(PictureRenderingTest, DrawsAtTheScreensRatioWithEveryDevicePixel) {
    struct Case {
        qreal ratio;
        int pixels;
    };
    // Each count is 16 times the ratio, for instance 16 * 1.25 = 20, and the ratios are chosen so
    // that it comes out whole.
    for (const Case& c :
         {Case{1.0, 16}, Case{1.25, 20}, Case{1.5, 24}, Case{2.0, 32}, Case{3.0, 48}}) {
        const QPixmap picture = platform::renderSvgPicture(sourcePicture("meplay1.svg"), c.ratio);
        EXPECT_EQ(picture.size(), QSize(c.pixels, c.pixels)) << c.ratio;
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), c.ratio);
        // The size in layout units must stay 16 x 16 at any of these ratios; otherwise a sharper
        // screen would also get larger buttons.
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(16, 16)) << c.ratio;
        EXPECT_GT(picture.toImage()
                      .convertToFormat(QImage::Format_ARGB32)
                      .pixelColor(c.pixels / 2, c.pixels / 2)
                      .alpha(),
                  0)
            << "the play triangle covers the middle at " << c.ratio;
    }
}

TEST(PictureRenderingTest, EdgesStaySharpWhereAnEnlargedPictureIsBlurred) {
    const QPixmap sharp = platform::renderSvgPicture(kSquare, 2.0);
    const QPixmap small = platform::renderSvgPicture(kSquare, 1.0);
    // The picture this drawing has to beat: the small one stretched to the same 32 x 32 pixels
    // with smoothing.
    const QPixmap enlarged =
        small.scaled(QSize(32, 32), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(partlyCovered(small), 0) << "the square's edges fall inside pixels at 16 x 16";
    EXPECT_EQ(partlyCovered(sharp), 0);
    EXPECT_GT(partlyCovered(enlarged), partlyCovered(sharp));

    const QImage image = sharp.toImage().convertToFormat(QImage::Format_ARGB32);
    // At twice the size the edges lie at 3.5 * 2 = 7 and 12.5 * 2 = 25, so pixels 7 to 24 are
    // solid and their neighbours 6 and 25 are empty.
    EXPECT_EQ(qAlpha(image.pixel(6, 6)), 0);
    EXPECT_EQ(qAlpha(image.pixel(7, 7)), 255);
    EXPECT_EQ(qAlpha(image.pixel(24, 24)), 255);
    EXPECT_EQ(qAlpha(image.pixel(25, 25)), 0);

    // A real picture: drawn at twice the size it is finer than the small one enlarged.
    const QString play = sourcePicture("meplay1.svg");
    const QPixmap realSharp = platform::renderSvgPicture(play, 2.0);
    const QPixmap realEnlarged = platform::renderSvgPicture(play, 1.0).scaled(
        QSize(32, 32), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Compared with the enlargement and not with 0, because slanted edges leave some partly
    // covered pixels however finely they are drawn.
    EXPECT_LT(partlyCovered(realSharp), partlyCovered(realEnlarged));
}

TEST(PictureRenderingTest, DisabledLookKeepsSizeAndRatioWithAShadowOfOneLogicalPixel) {
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap look = platform::disabledLook(platform::renderSvgPicture(kSquare, ratio));
        EXPECT_EQ(look.size(), QSize(16, 16) * ratio);
        EXPECT_DOUBLE_EQ(look.devicePixelRatio(), ratio);
        const QImage image = look.toImage().convertToFormat(QImage::Format_ARGB32);
        const int inside = int(8 * ratio);
        // The middle of the square, 8 at ratio 1 and 16 at ratio 2, where the black fill must have
        // turned grey.
        EXPECT_EQ(image.pixelColor(inside, inside), QColor(128, 128, 128)) << ratio;
        // Below the square's lower edge lies its white shadow, one logical pixel deep.
        const int below = int(std::ceil(12.5 * ratio)) + int(ratio) - 1;
        EXPECT_EQ(image.pixelColor(inside, below), QColor(Qt::white)) << ratio;
        EXPECT_EQ(qAlpha(image.pixel(inside, below + 1)), 0) << ratio;
    }
}

TEST(PictureRenderingTest, IconDrawsAnewForEachRatioAndMode) {
    const QString path = sourcePicture("meplay2.svg");
    const QIcon icon = platform::sharpSvgIcon(path);
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        // The size asked for is in layout units and the ratio comes separately, so 16 x 16 at 1.5
        // yields 24 x 24 device pixels.
        const QPixmap normal = icon.pixmap(QSize(16, 16), ratio, QIcon::Normal);
        EXPECT_EQ(normal.size(), QSize(16, 16) * ratio) << ratio;
        EXPECT_DOUBLE_EQ(normal.devicePixelRatio(), ratio);
        // Equal to a direct drawing pixel for pixel, which an icon that scaled one stored pixmap
        // would not be at all three ratios.
        EXPECT_TRUE(samePixels(normal, platform::renderSvgPicture(path, ratio))) << ratio;

        const QPixmap disabled = icon.pixmap(QSize(16, 16), ratio, QIcon::Disabled);
        EXPECT_EQ(disabled.size(), QSize(16, 16) * ratio) << ratio;
        EXPECT_TRUE(
            samePixels(disabled, platform::disabledLook(platform::renderSvgPicture(path, ratio))))
            << ratio;
    }
}

TEST(PictureRenderingTest, AMissingOrDamagedPictureGivesAnEmptyPixmapOfTheRightSize) {
    // A missing file, XML that breaks off, and bytes that are no XML. The last has an explicit
    // length of 10 because it begins with a zero byte, which would otherwise make it an empty
    // string.
    for (const QPixmap& picture :
         {platform::renderSvgPicture(QStringLiteral("/nonexistent/x.svg"), 2.0),
          platform::renderSvgPicture(QByteArray("<svg><rect"), 2.0),
          platform::renderSvgPicture(QByteArray("\x00\xff garbage", 10), 2.0)}) {
        EXPECT_EQ(picture.size(), QSize(32, 32));
        EXPECT_EQ(partlyCovered(picture), 0);
        // A solid picture would pass the count above as well, so the middle pixel shows that
        // nothing was drawn.
        EXPECT_EQ(qAlpha(picture.toImage().pixel(16, 16)), 0);
    }
}

}  // namespace
