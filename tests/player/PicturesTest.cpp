#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include "player/Pictures.h"

namespace {

QImage look(const QIcon& icon, QIcon::Mode mode) {
    return icon.pixmap(QSize(16, 16), mode).toImage();
}

// The pictures drawn on a worker while the program starts are the very pictures the main
// window's creation would draw itself.
TEST(PicturesTest, PicturesDrawnAheadAreThoseDrawnAtTheStep) {
    const QList<QPixmap> imageListAtTheStep = pictures::imageList();
    const QImage waterAtTheStep = pictures::waterTexture();
    QList<QIcon> transportAtTheStep;
    for (int number = 1; number <= 9; ++number) {
        transportAtTheStep.append(pictures::transportPicture(number));
    }

    const pictures::DrawingAhead drawingAhead;
    const QList<QPixmap> imageList = pictures::imageList();
    ASSERT_EQ(imageList.size(), imageListAtTheStep.size());
    for (qsizetype i = 0; i < imageList.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(imageList[i].devicePixelRatio(), imageListAtTheStep[i].devicePixelRatio());
        EXPECT_EQ(imageList[i].toImage(), imageListAtTheStep[i].toImage());
    }
    for (int number = 1; number <= 9; ++number) {
        SCOPED_TRACE(number);
        const QIcon icon = pictures::transportPicture(number);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            EXPECT_EQ(look(icon, mode), look(transportAtTheStep[number - 1], mode));
        }
    }
    // The texture drawn ahead is handed out once; whoever asks again gets it painted anew.
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        const QImage water = pictures::waterTexture();
        EXPECT_EQ(water.size(), QSize(425, 200));
        EXPECT_FALSE(water.hasAlphaChannel());
        EXPECT_EQ(water, waterAtTheStep);
    }
}

}  // namespace
