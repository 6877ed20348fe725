#include <gtest/gtest.h>

#include <functional>

#include "ModelRig.h"

// Back, forward, next and previous without a window.

namespace {

using playback::PlayMode;
using playbacktest::ModelRig;

// Steps of 10000 units, only where there is room for them; neither touches the commands, the
// texts, the tick or a pause.
TEST(StepsAndPreviousTest, BackAndForwardSteps) {
    struct Case {
        const char* command;
        std::int64_t from;
        std::int64_t to;  // -1: nothing happens
        bool paused;
    };
    const Case cases[] = {
        {"back", 10000, -1, false},
        {"back", 10001, 1, false},
        {"back", 30000, 20000, false},
        {"forward", 40000, -1, false},
        {"forward", 39999, 49999, false},
        {"forward", 0, 10000, false},
        // Paused: playback resumes at the new place, the tick stays off.
        {"forward", 5000, 15000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " from " + std::to_string(c.from));
        ModelRig rig;
        rig.device->addFile("/music/long.mp3", 50000);
        rig.openOne("/music/long.mp3");
        rig.player.setPosition(c.from);
        rig.player.Play();
        if (c.paused) {
            rig.model.pause();
        }
        const playback::CommandStates commands = rig.model.commands();
        const playback::StatusTexts texts = rig.model.statusTexts();
        rig.device->clearRecords();
        if (std::string(c.command) == "back") {
            rig.model.stepBack();
        } else {
            rig.model.stepForward();
        }
        if (c.to < 0) {
            EXPECT_TRUE(rig.device->calls().empty());
            EXPECT_EQ(rig.device->rawPosition(), c.from);
        } else {
            EXPECT_EQ(rig.device->calls(),
                      (std::vector<std::string>{"seek " + std::to_string(c.to), "play"}));
            EXPECT_EQ(rig.model.progressBar().position(), c.to);
            EXPECT_TRUE(rig.device->playing());
        }
        EXPECT_EQ(rig.model.commands(), commands);
        EXPECT_EQ(rig.model.statusTexts(), texts);
        EXPECT_EQ(rig.model.timerRunning(), !c.paused);
        EXPECT_EQ(rig.model.paused(), c.paused);
    }
}

// Next moves to the end and changes nothing else; the tick then treats the file as ended.
TEST(StepsAndPreviousTest, NextGoesThroughTheEndOfTheFile) {
    ModelRig rig;
    rig.openSeveral({ModelRig::kA, ModelRig::kB});
    const playback::CommandStates commands = rig.model.commands();
    rig.model.next();
    EXPECT_EQ(rig.device->rawPosition(), ModelRig::kLengthA);
    EXPECT_EQ(rig.openFile(), ModelRig::kA.toStdString());
    EXPECT_EQ(rig.model.commands(), commands);
    rig.tick(0);
    EXPECT_EQ(rig.openFile(), ModelRig::kB.toStdString());
    EXPECT_EQ(rig.model.trackIndex(), 1);
}

// Previous in every play mode and place, from a pause: the previous file opens from its start.
TEST(StepsAndPreviousTest, PreviousInEachMode) {
    struct Case {
        const char* name;
        PlayMode mode;
        int from;  // the track index or the current entry
        bool loopAll;
        std::string file;  // "" = closed all; "same" = the file plays on with the tick stopped
        int place;
    };
    const Case cases[] = {
        {"several, second", PlayMode::Multi, 1, false, "/music/a.mp3", 0},
        {"several, first, loop-all", PlayMode::Multi, 0, true, "/music/c.mp3", 2},
        {"several, first", PlayMode::Multi, 0, false, "", 0},
        {"playlist, second", PlayMode::List, 1, false, "/music/a.mp3", 0},
        {"playlist, first, loop-all", PlayMode::List, 0, true, "/music/c.mp3", 2},
        {"playlist, first", PlayMode::List, 0, false, "", 0},
        {"single file", PlayMode::Single, 0, true, "same", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelRig rig;
        if (c.loopAll) {
            rig.model.toggleLoopAll();
        }
        if (c.mode == PlayMode::Multi) {
            rig.openSeveral({ModelRig::kA, ModelRig::kB, ModelRig::kC});
            rig.model.chooseTrack(c.from);
        } else if (c.mode == PlayMode::List) {
            rig.playList({ModelRig::kA, ModelRig::kB, ModelRig::kC});
            rig.playlist.setSelected(c.from, true);
        } else {
            rig.openOne(ModelRig::kB);
        }
        rig.model.pause();
        rig.model.play();
        rig.device->advance(500);
        rig.model.previous();
        if (c.file == "same") {
            EXPECT_EQ(rig.openFile(), ModelRig::kB.toStdString());
            EXPECT_TRUE(rig.device->playing());
            EXPECT_FALSE(rig.model.timerRunning());
            EXPECT_TRUE(rig.model.paused());
            continue;
        }
        EXPECT_EQ(rig.openFile(), c.file);
        EXPECT_EQ(rig.model.timerRunning(), !c.file.empty());
        if (c.file.empty()) {
            EXPECT_EQ(rig.model.playMode(), PlayMode::None);
        } else {
            EXPECT_EQ(rig.device->rawPosition(), 0);
            EXPECT_TRUE(rig.device->playing());
            EXPECT_FALSE(rig.model.paused());
        }
        if (c.mode == PlayMode::Multi) {
            EXPECT_EQ(rig.model.trackIndex(), c.place);
            if (!c.file.empty()) {
                EXPECT_EQ(rig.checkedItem(), c.place);
            }
        } else {
            EXPECT_EQ(rig.playlist.currentIndex(), c.place);
            EXPECT_EQ(rig.selectedEntries(), std::vector<int>{c.place});
        }
    }
}

// Pause and stop with nothing open fail at their device step and change nothing else.
TEST(StepsAndPreviousTest, PauseAndStopWithNothingOpenFail) {
    ModelRig rig;
    rig.openOne(ModelRig::kA);
    rig.model.closeAll();
    const playback::CommandStates commands = rig.model.commands();
    EXPECT_THROW(rig.model.pause(), media::MediaError);
    EXPECT_THROW(rig.model.stop(), media::MediaError);
    EXPECT_FALSE(rig.model.paused());
    EXPECT_EQ(rig.model.commands(), commands);
    EXPECT_EQ(rig.model.statusTexts(), playback::StatusTexts{});
}

}  // namespace
