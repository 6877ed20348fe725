#include <gtest/gtest.h>

#include "platform/StatusBar.h"

namespace {

TEST(StatusBarTest, PanelsKeepTheirWidthsAndTexts) {
    platform::StatusBar bar;
    bar.resize(398, 24);
    bar.addPanel(40, "00:00");
    bar.addPanel(80, "没有播放");
    bar.addPanel(50);
    EXPECT_EQ(bar.panelCount(), 3);
    EXPECT_EQ(bar.panelRect(1).left(), 40);
    EXPECT_EQ(bar.panelRect(2).left(), 120);
    bar.setPanelText(2, "播放方式");
    EXPECT_EQ(bar.panelText(2), "播放方式");
    // Panels that do not exist read empty and take nothing.
    bar.setPanelText(3, "x");
    bar.setPanelText(-1, "x");
    EXPECT_EQ(bar.panelText(3), QString());
    EXPECT_EQ(bar.panelCount(), 3);
    EXPECT_FALSE(bar.grab().isNull());
}

// The last panel takes the rest of the bar, so a mode text longer than its own width stays
// whole; a bar narrower than its panels leaves the last one its own width.
TEST(StatusBarTest, TheLastPanelRunsToTheEndOfTheBar) {
    platform::StatusBar bar;
    bar.addPanel(40);
    bar.addPanel(80);
    bar.addPanel(50);
    bar.resize(398, 24);
    const QRect middle = bar.panelRect(1);
    const QRect last = bar.panelRect(2);
    EXPECT_EQ(last.left(), 120);
    EXPECT_EQ(last.right(), 397);
    EXPECT_EQ(bar.panelTextRect(2).right(), 397);
    bar.resize(150, 24);
    EXPECT_EQ(bar.panelRect(2).width(), 50 - (80 - middle.width()));
    EXPECT_EQ(bar.panelRect(1), middle);
}

}  // namespace
