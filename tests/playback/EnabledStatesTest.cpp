#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "ModelRig.h"

// Which commands can be given after each command, what the status bar says and whether the tick
// runs: the player's own record of the controls, without a window.

namespace {

using playback::CommandStates;
using playback::StatusTexts;
using playbacktest::ModelRig;

// A playing state of several files: every transport command on, play off.
constexpr CommandStates kPlaying{.play = false,
                                 .pause = true,
                                 .stop = true,
                                 .previous = true,
                                 .next = true,
                                 .stepBack = true,
                                 .stepForward = true,
                                 .closeAll = true,
                                 .playItem = false,
                                 .pauseItem = true,
                                 .stopItem = true};

TEST(EnabledStatesTest, EachCommandLeavesItsStates) {
    struct Step {
        const char* after;
        std::function<void(ModelRig&)> command;
        CommandStates commands;
        bool timer;
        bool trackMenuShown;
        StatusTexts texts;
    };
    const Step steps[] = {
        {"creation", [](ModelRig&) {}, CommandStates{}, false, false, StatusTexts{}},
        {"start of two files",
         [](ModelRig& r) {
             r.openSeveral({ModelRig::kA, ModelRig::kB});
         },
         kPlaying,
         true,
         true,
         {.total = "0:4", .state = "正在播放......", .fileName = "a.mp3", .mode = "多曲播放"}},
        // Pause and stop leave previous, next, the steps, close all and the play item alone.
        {"pause",
         [](ModelRig& r) { r.model.pause(); },
         {.play = true,
          .pause = false,
          .stop = true,
          .previous = true,
          .next = true,
          .stepBack = true,
          .stepForward = true,
          .closeAll = true,
          .playItem = false,
          .pauseItem = false,
          .stopItem = true},
         false,
         true,
         {.total = "0:4", .state = "暂停播放。。。", .fileName = "a.mp3", .mode = "多曲播放"}},
        {"stop",
         [](ModelRig& r) { r.model.stop(); },
         {.play = true,
          .pause = false,
          .stop = false,
          .previous = true,
          .next = true,
          .stepBack = true,
          .stepForward = true,
          .closeAll = true,
          .playItem = false,
          .pauseItem = false,
          .stopItem = true},
         false,
         true,
         {.total = "0:4", .state = "停止播放...", .fileName = "a.mp3", .mode = "多曲播放"}},
        // Close all leaves the three items of the control menu as the last start and pause did.
        {"close all",
         [](ModelRig& r) { r.model.closeAll(); },
         {.play = true, .playItem = false, .pauseItem = false, .stopItem = true},
         false,
         false,
         StatusTexts{}},
        {"start of one file after close all",
         [](ModelRig& r) { r.openOne(ModelRig::kC); },
         {.play = false,
          .pause = true,
          .stop = true,
          .previous = false,
          .next = false,
          .stepBack = true,
          .stepForward = true,
          .closeAll = true,
          .playItem = false,
          .pauseItem = true,
          .stopItem = true},
         true,
         false,
         {.total = "0:6", .state = "正在播放......", .fileName = "c.mp3", .mode = "单曲播放"}},
    };
    ModelRig rig;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after);
        step.command(rig);
        EXPECT_EQ(rig.model.commands(), step.commands);
        EXPECT_EQ(rig.model.timerRunning(), step.timer);
        EXPECT_EQ(rig.model.trackMenu().visible, step.trackMenuShown);
        EXPECT_EQ(rig.model.statusTexts(), step.texts);
        // Only a tick that finds the device playing lets the user move the progress bar.
        EXPECT_FALSE(rig.model.progressBar().enabled());
    }
}

// A start in play mode Single leaves previous and next as an earlier mode left them; the
// playlist's start sets them by the number of entries after the start.
TEST(EnabledStatesTest, PreviousAndNextByPlayMode) {
    struct Case {
        const char* name;
        std::function<void(ModelRig&)> command;
        bool previousAndNext;
    };
    const Case cases[] = {
        {"one file at first", [](ModelRig& r) { r.openOne(ModelRig::kA); }, false},
        {"one file after several",
         [](ModelRig& r) {
             r.openSeveral({ModelRig::kA, ModelRig::kB});
             r.openOne(ModelRig::kC);
         },
         true},
        {"one file chosen in the dialog for several, after close all",
         [](ModelRig& r) {
             r.openSeveral({ModelRig::kA, ModelRig::kB});
             r.model.closeAll();
             r.openSeveral({ModelRig::kC});
         },
         false},
        {"the playlist's first entry by play", [](ModelRig& r) { r.playList({ModelRig::kA}); },
         true},
        {"a playlist entry of a list of one",
         [](ModelRig& r) {
             r.playlist.append(ModelRig::kA);
             r.model.playEntry(0);
         },
         false},
        {"a playlist entry of a list of two",
         [](ModelRig& r) {
             r.playlist.append({ModelRig::kA, ModelRig::kB});
             r.model.playEntry(1);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelRig rig;
        c.command(rig);
        EXPECT_EQ(rig.model.commands().previous, c.previousAndNext);
        EXPECT_EQ(rig.model.commands().next, c.previousAndNext);
    }
}

// Close all from every state, once and twice: nothing loaded, the idle commands and texts;
// the control menu's items, a pause and the track index stay as they were.
TEST(EnabledStatesTest, CloseAllReturnsToIdle) {
    struct Case {
        const char* from;
        std::function<void(ModelRig&)> arrange;
        CommandStates commands;
        bool paused;
        int trackIndex;
    };
    const auto playSecond = [](ModelRig& r) {
        r.openSeveral({ModelRig::kA, ModelRig::kB});
        r.model.chooseTrack(1);
        r.tick(1000);
    };
    const Case cases[] = {
        {"playing",
         playSecond,
         {.play = true, .playItem = false, .pauseItem = true, .stopItem = true},
         false,
         1},
        {"paused",
         [&](ModelRig& r) {
             playSecond(r);
             r.model.pause();
         },
         {.play = true, .playItem = false, .pauseItem = false, .stopItem = true},
         true,
         1},
        {"idle", [](ModelRig&) {}, CommandStates{}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ModelRig rig;
        c.arrange(rig);
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            rig.model.closeAll();
            EXPECT_EQ(rig.model.playMode(), playback::PlayMode::None);
            EXPECT_TRUE(rig.model.fileName().empty());
            EXPECT_FALSE(rig.device->isOpen());
            EXPECT_FALSE(rig.model.timerRunning());
            EXPECT_EQ(rig.model.commands(), c.commands);
            EXPECT_EQ(rig.model.statusTexts(), StatusTexts{});
            const playback::ProgressBar& bar = rig.model.progressBar();
            EXPECT_FALSE(bar.enabled());
            EXPECT_EQ((std::array{bar.min(), bar.max(), bar.position()}), (std::array{1, 1, 1}));
            EXPECT_TRUE(rig.model.trackMenu().captions.isEmpty());
            EXPECT_FALSE(rig.model.trackMenu().visible);
            EXPECT_EQ(rig.model.paused(), c.paused);
            EXPECT_EQ(rig.model.trackIndex(), c.trackIndex);
        }
    }
}

}  // namespace
