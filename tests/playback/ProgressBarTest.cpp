#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "ModelRig.h"

// The one-second tick and the progress bar without a window: the bar's rules, the tick and the
// bar by the player's state, the thumb as a seek control.

namespace {

using playbacktest::ModelRig;

// Clamping, ignored bounds, and a change handler that runs nested, only on a new position.
TEST(ProgressBarTest, BarKeepsTheTrackBarRules) {
    struct Case {
        const char* name;
        std::function<void(playback::ProgressBar&)> change;
        std::array<int, 3> minMaxPosition;
        int changes;
    };
    const Case cases[] = {
        {"position clamped to the maximum", [](auto& b) { b.setPosition(50); }, {0, 10, 10}, 1},
        {"position clamped to the minimum", [](auto& b) { b.setPosition(-5); }, {0, 10, 0}, 0},
        {"the same position", [](auto& b) { b.setPosition(0); }, {0, 10, 0}, 0},
        {"a maximum below the minimum is ignored", [](auto& b) { b.setMax(-1); }, {0, 10, 0}, 0},
        {"a minimum above the maximum is ignored", [](auto& b) { b.setMin(11); }, {0, 10, 0}, 0},
        {"a new minimum moves the position", [](auto& b) { b.setMin(4); }, {4, 10, 4}, 1},
        {"a new maximum moves the position",
         [](auto& b) {
             b.setPosition(8);
             b.setMax(5);
         },
         {0, 5, 5},
         2},
        {"the range of close all",
         [](auto& b) {
             b.setMax(1);
             b.setMin(1);
         },
         {1, 1, 1},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playback::ProgressBar bar;
        int changes = 0;
        bar.onChange = [&] { ++changes; };
        c.change(bar);
        EXPECT_EQ((std::array{bar.min(), bar.max(), bar.position()}), c.minMaxPosition);
        EXPECT_EQ(changes, c.changes);
    }
    playback::ProgressBar bar;
    EXPECT_FALSE(bar.userMoveTo(5)) << "a disabled bar takes no step of the user";
    EXPECT_EQ(bar.position(), 0);
    bar.setEnabled(true);
    EXPECT_TRUE(bar.userMoveTo(50));
    EXPECT_EQ(bar.position(), 10);
}

// The tick and the bar in each state of the player.
TEST(ProgressBarTest, TickAndBarByPlayerState) {
    struct Case {
        const char* state;
        std::function<void(ModelRig&)> arrange;
        bool timer;
        bool barEnabled;
        std::array<int, 3> minMaxPosition;
        QString elapsed;
    };
    const Case cases[] = {
        {"nothing played yet", [](ModelRig&) {}, false, false, {0, 10, 0}, "00:00"},
        {"a file plays, before the first tick",
         [](ModelRig& r) { r.openOne(ModelRig::kC); },
         true,
         false,
         {1, 7000, 1},
         "00:00"},
        {"a file plays, after a tick",
         [](ModelRig& r) {
             r.openOne(ModelRig::kC);
             r.tick(2 * 1045 + 10);
         },
         true,
         true,
         {1, 7000, 2100},
         "00:02"},
        {"paused: as the last tick left it",
         [](ModelRig& r) {
             r.openOne(ModelRig::kC);
             r.tick(3000);
             r.model.pause();
         },
         false,
         true,
         {1, 7000, 3000},
         "00:02"},
        {"stopped: back at the minimum",
         [](ModelRig& r) {
             r.openOne(ModelRig::kC);
             r.tick(3000);
             r.model.stop();
         },
         false,
         true,
         {1, 7000, 1},
         "00:02"},
        {"after close all",
         [](ModelRig& r) {
             r.openOne(ModelRig::kC);
             r.tick(3000);
             r.model.closeAll();
         },
         false,
         false,
         {1, 1, 1},
         "00:00"},
        // The device stopped short of its length: the tick disables the bar and moves nothing.
        {"device stopped while the timer runs",
         [](ModelRig& r) {
             r.device->setStopsShortBy(5);
             r.openSeveral({ModelRig::kA, ModelRig::kB});
             r.tick(ModelRig::kLengthA);
             r.tick(0);
         },
         true,
         false,
         {1, 5000, 4995},
         "00:04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ModelRig rig;
        c.arrange(rig);
        const playback::ProgressBar& bar = rig.model.progressBar();
        EXPECT_EQ(rig.model.timerRunning(), c.timer);
        EXPECT_EQ(bar.enabled(), c.barEnabled);
        EXPECT_EQ((std::array{bar.min(), bar.max(), bar.position()}), c.minMaxPosition);
        EXPECT_EQ(rig.model.statusTexts().elapsed, c.elapsed);
    }
}

// While playing, the thumb seeks only when it lands more than two units from the playback
// position; while paused it moves nothing.
TEST(ProgressBarTest, ThumbSeeksBeyondTwoUnits) {
    const std::int64_t at = 3000;
    struct Case {
        int offset;
        bool paused;
        bool seeks;
    };
    const Case cases[] = {{1, false, false},  {2, false, false},  {3, false, true},
                          {-1, false, false}, {-2, false, false}, {-3, false, true},
                          {500, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ModelRig rig;
        rig.openOne(ModelRig::kC);
        rig.tick(at);
        if (c.paused) {
            rig.model.pause();
        }
        rig.device->clearRecords();
        rig.model.moveProgressBar(static_cast<int>(at + c.offset));
        EXPECT_EQ(rig.model.progressBar().position(), at + c.offset);
        if (c.seeks) {
            EXPECT_EQ(rig.device->calls(),
                      (std::vector<std::string>{"seek " + std::to_string(at + c.offset), "play"}));
        } else {
            EXPECT_TRUE(rig.device->calls().empty());
        }
        EXPECT_EQ(rig.device->playing(), !c.paused);
    }
}

// A shorter file after a longer one: the new maximum moves the bar, the nested change seeks to
// the end, and play at the end starts the new file from its beginning.
TEST(ProgressBarTest, NewMaximumSeeksNestedInTheStart) {
    ModelRig rig;
    rig.device->addFile("/music/long.mp3", 60000);
    rig.openOne("/music/long.mp3");
    rig.tick(50000);
    rig.device->clearRecords();
    rig.openOne(ModelRig::kA);
    EXPECT_EQ(rig.device->calls(), (std::vector<std::string>{"close", "open /music/a.mp3", "play",
                                                             "seek 5000", "play"}));
    EXPECT_EQ(rig.model.progressBar().position(), ModelRig::kLengthA);
    EXPECT_EQ(rig.device->rawPosition(), 0);
    EXPECT_TRUE(rig.device->playing());
}

}  // namespace
