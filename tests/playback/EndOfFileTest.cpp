#include <gtest/gtest.h>

#include <functional>

#include "ModelRig.h"

// The end of a file without a window: repeat one, loop all, and what plays next in each play
// mode and place; the two switches' states.

namespace {

using playback::PlayMode;
using playbacktest::ModelRig;

struct Case {
    const char* name;  // the action's code in a comment where it has one
    bool repeat;
    PlayMode mode;
    bool atLast;
    bool loopAll;
    // What plays afterwards ("" when everything was closed), the play mode, the current place
    // (the track index in mode Multi, the current entry in mode List) and the selection.
    std::string file;
    PlayMode modeAfter;
    int placeAfter;
    std::vector<int> selectedAfter;
    bool pausedAfter;
};

const Case kCases[] = {
    // R: the file again, whatever the mode.
    {"repeat, single file",
     true,
     PlayMode::Single,
     false,
     false,
     "/music/a.mp3",
     PlayMode::Single,
     0,
     {},
     true},
    {"repeat, several files",
     true,
     PlayMode::Multi,
     false,
     false,
     "/music/a.mp3",
     PlayMode::Multi,
     0,
     {},
     true},
    {"repeat, playlist",
     true,
     PlayMode::List,
     false,
     false,
     "/music/a.mp3",
     PlayMode::List,
     0,
     {0},
     true},
    // S
    {"single file, loop-all",
     false,
     PlayMode::Single,
     false,
     true,
     "/music/a.mp3",
     PlayMode::Single,
     0,
     {},
     true},
    {"single file", false, PlayMode::Single, false, false, "", PlayMode::None, 0, {}, true},
    // M1, M2
    {"several files, next",
     false,
     PlayMode::Multi,
     false,
     false,
     "/music/b.mp3",
     PlayMode::Multi,
     1,
     {},
     true},
    {"several files, last, loop-all",
     false,
     PlayMode::Multi,
     true,
     true,
     "/music/a.mp3",
     PlayMode::Multi,
     0,
     {},
     false},
    {"several files, last", false, PlayMode::Multi, true, false, "", PlayMode::None, 2, {}, true},
    // L1, L2, L3
    {"playlist, next",
     false,
     PlayMode::List,
     false,
     false,
     "/music/b.mp3",
     PlayMode::List,
     1,
     {1},
     true},
    {"playlist, last, loop-all",
     false,
     PlayMode::List,
     true,
     true,
     "/music/a.mp3",
     PlayMode::List,
     0,
     {0, 1},
     false},
    {"playlist, last", false, PlayMode::List, true, false, "", PlayMode::None, 0, {0, 1}, true},
    {"nothing loaded", false, PlayMode::None, false, false, "", PlayMode::None, 0, {}, true},
};

// Each case starts from a pause resumed by play: the move to the next file opens it itself and
// leaves the pause set, the wraps clear it.
void arrange(ModelRig& rig, const Case& c) {
    if (c.loopAll) {
        rig.model.toggleLoopAll();
    }
    switch (c.mode) {
        case PlayMode::None:
            rig.openOne(ModelRig::kA);
            rig.model.closeAll();
            break;
        case PlayMode::Single:
            rig.openOne(ModelRig::kA);
            break;
        case PlayMode::Multi:
            rig.openSeveral({ModelRig::kA, ModelRig::kB, ModelRig::kC});
            if (c.atLast) {
                rig.model.chooseTrack(2);
            }
            break;
        case PlayMode::List:
            rig.playList({ModelRig::kA, ModelRig::kB, ModelRig::kC});
            if (c.atLast) {
                // The user has selected another entry and moved on to the last one.
                rig.playlist.setSelected(1, true);
                rig.playlist.setSelected(2, true);
            } else {
                rig.playlist.setSelected(0, true);
            }
            break;
    }
    if (c.mode != PlayMode::None) {
        rig.model.pause();
        rig.model.play();
    }
    if (c.repeat) {
        rig.model.toggleRepeatOne();
    }
    rig.device->advance(1'000'000);
    rig.device->clearRecords();
}

TEST(EndOfFileTest, WhatFollowsTheEnd) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ModelRig rig;
        arrange(rig, c);
        const int changes = rig.changes;

        rig.model.continueAfterEnd();

        EXPECT_EQ(rig.changes - changes, 1) << "one change for the whole move";
        EXPECT_EQ(rig.openFile(), c.file);
        EXPECT_EQ(rig.model.playMode(), c.modeAfter);
        EXPECT_EQ(rig.device->playing(), !c.file.empty());
        EXPECT_EQ(rig.model.timerRunning(), !c.file.empty());
        EXPECT_EQ(rig.model.paused(), c.pausedAfter && c.mode != PlayMode::None);
        if (c.mode == PlayMode::Multi) {
            EXPECT_EQ(rig.model.trackIndex(), c.placeAfter);
            if (!c.file.empty()) {
                EXPECT_EQ(rig.checkedItem(), c.placeAfter);
            }
        }
        if (c.mode == PlayMode::List) {
            EXPECT_EQ(rig.playlist.currentIndex(), c.placeAfter);
            EXPECT_EQ(rig.selectedEntries(), c.selectedAfter);
        }
        if (c.repeat) {
            // The file was named as following itself, but has played out meanwhile: it is
            // opened anew and played from its start, and follows itself again.
            EXPECT_EQ(rig.device->calls(),
                      (std::vector<std::string>{"close", "open /music/a.mp3", "play",
                                                "follow /music/a.mp3"}));
        } else if (!c.file.empty()) {
            EXPECT_EQ(rig.device->rawPosition(), 0);
            EXPECT_EQ(rig.model.statusTexts().fileName,
                      QString::fromStdString(c.file).section('/', -1));
            EXPECT_EQ(rig.model.statusTexts().state, "正在播放......");
        } else {
            EXPECT_EQ(rig.model.statusTexts(), playback::StatusTexts{});
        }
    }
}

// Repeat-one and loop-all together: states A to E of the two switches.
TEST(EndOfFileTest, RepeatAndLoopSwitches) {
    struct State {
        const char* name;
        bool repeatOne;  // the button, its picture and hint
        bool armed;      // what the end of a file tests; the bar's band
        bool loopAll;
        bool buttonEnabled;
    };
    const State a{"A: plain", false, false, false, true};
    const State b{"B: repeat one", true, true, false, true};
    const State c{"C: loop all", false, false, true, false};
    const State d{"D: loop all switched on from B", true, false, true, false};
    const State e{"E: loop all switched off from D", true, false, false, true};
    ModelRig rig;
    playback::PlaybackModel& m = rig.model;
    const std::pair<std::function<void()>, State> steps[] = {
        {[] {}, a},
        {[&] { m.toggleRepeatOne(); }, b},
        {[&] { m.toggleRepeatOne(); }, a},
        {[&] { m.toggleLoopAll(); }, c},
        {[&] { m.toggleLoopAll(); }, a},
        {[&] {
             m.toggleRepeatOne();
             m.toggleLoopAll();
         },
         d},
        {[&] { m.toggleLoopAll(); }, e},
        {[&] { m.toggleRepeatOne(); }, a},  // its switching-off action
        {[&] { m.toggleRepeatOne(); }, b},
    };
    for (const auto& [step, s] : steps) {
        step();
        SCOPED_TRACE(s.name);
        EXPECT_EQ(m.repeatOne(), s.repeatOne);
        EXPECT_EQ(m.repeatArmed(), s.armed);
        EXPECT_EQ(m.loopAll(), s.loopAll);
        EXPECT_EQ(m.commands().repeatOne, s.buttonEnabled);
    }
    // The setting read at start sets loop-all and the button, and leaves an armed repeat armed.
    m.setLoopAll(true);
    EXPECT_TRUE(m.repeatArmed());
    EXPECT_FALSE(m.commands().repeatOne);
}

// What follows the current file as things stand: the hook for a gapless start.
TEST(EndOfFileTest, FollowingFile) {
    struct FollowCase {
        const char* name;
        std::function<void(ModelRig&)> arrange;
        std::optional<QByteArray> following;
    };
    const FollowCase cases[] = {
        {"nothing loaded", [](ModelRig&) {}, std::nullopt},
        {"single file", [](ModelRig& r) { r.openOne(ModelRig::kA); }, std::nullopt},
        {"single file, loop-all",
         [](ModelRig& r) {
             r.model.toggleLoopAll();
             r.openOne(ModelRig::kA);
         },
         ModelRig::kA},
        {"first of several",
         [](ModelRig& r) {
             r.openSeveral({ModelRig::kA, ModelRig::kB});
         },
         ModelRig::kB},
        {"first of several, repeat one",
         [](ModelRig& r) {
             r.openSeveral({ModelRig::kA, ModelRig::kB});
             r.model.toggleRepeatOne();
         },
         ModelRig::kA},
        {"last of several, loop-all",
         [](ModelRig& r) {
             r.model.toggleLoopAll();
             r.openSeveral({ModelRig::kA, ModelRig::kB});
             r.model.chooseTrack(1);
         },
         ModelRig::kA},
        {"playlist entry the user moved on from",
         [](ModelRig& r) {
             r.playList({ModelRig::kA, ModelRig::kB, ModelRig::kC});
             r.playlist.setSelected(1, true);
         },
         ModelRig::kC},
        {"last playlist entry",
         [](ModelRig& r) {
             r.playList({ModelRig::kA, ModelRig::kB});
             r.playlist.setSelected(1, true);
         },
         std::nullopt},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelRig rig;
        c.arrange(rig);
        EXPECT_EQ(rig.model.followingFile(), c.following);
        // The device is told.
        EXPECT_EQ(rig.device->following(), c.following.value_or(QByteArray()).toStdString());
    }
}

}  // namespace
