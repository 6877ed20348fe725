/*
 * Checks that the program's fixed light palette keeps text readable and does not take colours from
 * the desktop theme. Contrast is measured with contrastRatio, itself checked first against known
 * values, and 4.5 is the least accepted for enabled text. The later tests apply the palette to
 * real widgets and look at the colours these end up with, so a QApplication must exist. One of
 * them replaces the application-wide palette and has to put it back for the tests after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "platform/FixedPalette.h"

namespace {

using platform::contrastRatio;

// A dark desktop theme: light text on dark faces.
QPalette darkTheme() {
    // The first colour is the button face and the second the window; Qt derives the other roles
    // from them. The text roles are then set by hand so that the light text does not depend on
    // that derivation.
    QPalette dark(QColor(40, 40, 40), QColor(30, 30, 30));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(role, QColor(230, 230, 230));
    }
    return dark;
}

// The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so black and white give
// 1.05 / 0.05 = 21 in either order and equal colours give 1. Grey 118 has a luminance of about
// 0.181, and 1.05 / 0.231 is about 4.54, just above the 4.5 used below.
TEST(FixedPaletteTest, ContrastRatioFollowsTheGuidelines) {
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(255, 255, 0), QColor(255, 255, 0)), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
}

TEST(FixedPaletteTest, EveryRoleOfEveryGroupIsFixed) {
    const QPalette palette = platform::fixedLightPalette();
    for (int group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole has a number inside the range but stands for no colour, so there is nothing
            // to set for it.
            if (role == QPalette::NoRole) {
                continue;
            }
            // Asks whether the brush was set, not what colour it has: an unset role still returns
            // a colour, but a widget would fill it from the application's palette, which is how a
            // desktop theme gets in.
            EXPECT_TRUE(palette.isBrushSet(QPalette::ColorGroup(group), QPalette::ColorRole(role)))
                << "group " << group << " role " << role;
        }
    }
}

TEST(FixedPaletteTest, TextReadsOnItsFacesInEveryEnabledGroup) {
    struct Pair {
        QPalette::ColorRole text, face;
    };
    // A role can sit on more than one face: Text has to read on plain rows and on alternate rows.
    const Pair pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::Text, QPalette::Base},
        {QPalette::Text, QPalette::AlternateBase},
        {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    // The plain face and the faces of the main, association and about windows.
    const QColor windowColours[] = {QColor(212, 208, 200), QColor(65, 190, 174),
                                    QColor(48, 194, 27), QColor(183, 177, 243)};
    for (const QColor& window : windowColours) {
        const QPalette palette = platform::fixedLightPalette(window);
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), window);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (const Pair& p : pairs) {
                EXPECT_GE(contrastRatio(palette.color(group, p.text), palette.color(group, p.face)),
                          4.5)
                    << window.name().toStdString() << " group " << group << " text " << p.text
                    << " face " << p.face;
            }
        }
        // Disabled text stands apart from enabled text and still shows on its face.
        EXPECT_NE(palette.color(QPalette::Disabled, QPalette::WindowText),
                  palette.color(QPalette::Active, QPalette::WindowText));
        // Disabled text is meant to look faint, so it is held to 2.0 and not to 4.5.
        EXPECT_GE(contrastRatio(palette.color(QPalette::Disabled, QPalette::ButtonText),
                                palette.color(QPalette::Disabled, QPalette::Button)),
                  2.0);
    }
}

TEST(FixedPaletteTest, ADarkDesktopThemeDoesNotReachAWindowWithFixedColours) {
    const QPalette before = QApplication::palette();
    // Set before the window exists, so that its widgets would start out dark. The checks up to the
    // restore are EXPECTs: a failed ASSERT would return early and leave this theme to the
    // following tests.
    QApplication::setPalette(darkTheme());
    {
        QWidget window;
        auto* label = new QLabel(QStringLiteral("播放列表"), &window);
        auto* button = new QToolButton(&window);
        // The label and the button already exist here, so the colours have to reach children as
        // well as the window itself.
        platform::applyFixedColours(&window, QColor(65, 190, 174));
        for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(button)}) {
            const QPalette& palette = widget->palette();
            EXPECT_EQ(palette.color(QPalette::WindowText), QColor(Qt::black));
            EXPECT_EQ(palette.color(QPalette::ButtonText), QColor(Qt::black));
            EXPECT_EQ(palette.color(QPalette::Window), QColor(65, 190, 174));
            EXPECT_GE(contrastRatio(palette.color(QPalette::Text), palette.color(QPalette::Base)),
                      4.5);
        }
        // A theme that changes while the window is open reaches it no more.
        QApplication::setPalette(QPalette(QColor(10, 10, 10)));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    QApplication::setPalette(before);
}

TEST(FixedPaletteTest, YellowCaptionsReadOnTheirDarkFace) {
    const QColor yellow(255, 255, 0);
    const QColor face = platform::darkFaceForYellowCaptions();
    EXPECT_GE(contrastRatio(yellow, face), 4.5);
    // Yellow has a luminance of about 0.928 and this green about 0.393, so the ratio is 0.978 /
    // 0.443, about 2.2.
    EXPECT_LT(contrastRatio(yellow, QColor(48, 194, 27)), 4.5)
        << "the association window's own green is not enough";

    QWidget window;
    platform::applyFixedColours(&window, QColor(48, 194, 27));
    auto* button = new QToolButton(&window);
    // An auto-raise button draws no raised face while the mouse is elsewhere. Without a filled
    // background the window's green would show behind the yellow caption.
    button->setAutoRaise(true);
    platform::applyCaptionColours(button, yellow, face);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(button->palette().color(group, QPalette::ButtonText), yellow) << group;
        EXPECT_EQ(button->palette().color(group, QPalette::Button), face) << group;
    }
    EXPECT_TRUE(button->autoFillBackground());

    // What the flat button shows: its face behind the caption.
    button->setText(QStringLiteral("确 定"));
    button->resize(67, 25);
    const QImage shown = button->grab().toImage();
    // A point near the corner, clear of the centred caption, so the pixel shows the face and not a
    // letter.
    EXPECT_EQ(shown.pixelColor(2, 2), face);
}

}  // namespace
