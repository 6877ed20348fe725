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

}  // namespace
