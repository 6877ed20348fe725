/*
 * Brings the main window into a playing, paused or idle state, closes everything, and checks that
 * window, model and device all agree that nothing is open. startPlaying builds the first two
 * states and expectIdle holds the common end state. The test closes twice and calls expectIdle
 * after each, so a second close must neither change the result nor report an error. What closing
 * leaves alone differs by starting state and is therefore listed per case.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "platform/StatusBar.h"
#include "platform/TrackBar.h"
#include "support/MainWindowRig.h"

namespace {

enum class From { Playing, Paused, Idle };

// 200 seconds at 1045 units each, far longer than the 5000 units ticked below, so the file cannot
// end before it is closed.
constexpr std::int64_t kLength = 200 * 1045;

// Plays the second of two files chosen at once, a few seconds in, and pauses it when asked.
void startPlaying(testsupport::MainWindowRig& rig, bool paused) {
    // The helper returns void because the ASSERT macros need that.
    MainWindow& form = *rig.form;
    rig.device->addFile("/music/a.mp3", kLength);
    rig.device->addFile("/music/b.mp3", kLength);
    rig.openSeveral({"/music/a.mp3", "/music/b.mp3"});
    // The second file is chosen so that the track index is 1; an index kept by closing can then be
    // told from one reset to 0.
    form.TrackMenuClick(form.menu->actions().at(1));
    rig.tick(5000);
    ASSERT_EQ(rig.model().trackIndex(), 1);
    ASSERT_TRUE(rig.device->playing());
    if (paused) {
        form.meplay2Click();
        ASSERT_TRUE(rig.model().paused());
    }
}

void expectIdle(testsupport::MainWindowRig& rig) {
    media::SimulatedDevice& device = *rig.device;
    MainWindow& form = *rig.form;
    EXPECT_EQ(rig.model().playMode(), PlayMode::None);
    EXPECT_FALSE(form.Timer->isActive());
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.playing());
    EXPECT_TRUE(rig.player.FileName().empty());
    EXPECT_FALSE(form.Track->isEnabled());
    // Idle is a range of the single value 1, not an empty range from 0.
    EXPECT_EQ(form.Track->Min(), 1);
    EXPECT_EQ(form.Track->Max(), 1);
    EXPECT_EQ(form.Track->Position(), 1);
    EXPECT_FALSE(form.N6->isEnabled());
    EXPECT_TRUE(form.meplay1->isEnabled());
    for (QToolButton* b : {form.meplay2, form.meplay3, form.meplay4, form.meplay5, form.meplay6,
                           form.meplay7, form.ToolButton5}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    // The second panel reads 00:00, while totalTimeText gives 0:0 for zero units, so the idle text
    // is not that function's result.
    const char* panels[] = {"00:00", "00:00", "没有播放", "", "播放方式"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form.playBar->panelText(i), QString::fromUtf8(panels[i])) << i;
    }
    EXPECT_TRUE(form.menu->actions().isEmpty());
    EXPECT_FALSE(form.menu->menuAction()->isVisible());
    EXPECT_TRUE(rig.dialogs.errors.isEmpty());
}

TEST(CloseAllTest, ReturnsToIdleFromEveryStateAndTwiceIsAsOnce) {
    struct Case {
        const char* what;
        From from;
        // Left as they were: the play menu items, Paused and TrackIndex.
        bool n9, n10, n11, paused;
        int trackIndex;
    };
    const Case cases[] = {
        {"playing", From::Playing, false, true, true, false, 1},
        {"paused", From::Paused, false, true, false, true, 1},
        {"idle", From::Idle, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::MainWindowRig rig;
        MainWindow& form = *rig.form;
        if (c.from != From::Idle) {
            startPlaying(rig, c.from == From::Paused);
        }
        // Read after the arranging and before the closing, so that only a change made by closing
        // can fail the comparison.
        const bool n19 = form.N19->isChecked();
        // First through its controls where they are enabled, then as the playback code calls it.
        if (c.from == From::Playing) {
            form.ToolButton5->click();
        } else if (c.from == From::Paused) {
            form.N6->trigger();
        } else {
            // N6 is disabled when idle, and triggering a disabled action does nothing, so the
            // handler is called directly.
            form.N6Click();
        }
        expectIdle(rig);
        form.N6Click();
        expectIdle(rig);
        EXPECT_EQ(form.N9->isEnabled(), c.n9);
        EXPECT_EQ(form.N10->isEnabled(), c.n10);
        EXPECT_EQ(form.N11->isEnabled(), c.n11);
        EXPECT_EQ(rig.model().paused(), c.paused);
        EXPECT_EQ(rig.model().trackIndex(), c.trackIndex);
        EXPECT_EQ(form.N19->isChecked(), n19);
        // Closing empties the menu but keeps the model's list of files, so two remain unless none
        // were opened.
        EXPECT_EQ(rig.model().trackFiles().size(), c.from == From::Idle ? 0 : 2);
    }
}

}  // namespace
