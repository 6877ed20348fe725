#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "ModelRig.h"

// The model tells its watchers of each change once, and shows the state so far before it asks
// the user anything.

namespace {

using playbacktest::ModelRig;

TEST(ChangeNoticeTest, OneChangeAfterEachCommand) {
    struct Case {
        const char* command;
        std::function<void(ModelRig&)> run;
    };
    const Case cases[] = {
        {"open several",
         [](ModelRig& r) {
             r.openSeveral({ModelRig::kA, ModelRig::kB});
         }},
        {"pause", [](ModelRig& r) { r.model.pause(); }},
        {"play, which resumes", [](ModelRig& r) { r.model.play(); }},
        {"a tick at the end, which starts the next file", [](ModelRig& r) { r.playToEnd(); }},
        {"previous", [](ModelRig& r) { r.model.previous(); }},
        {"stop", [](ModelRig& r) { r.model.stop(); }},
        {"open one", [](ModelRig& r) { r.openOne(ModelRig::kB); }},
        {"repeat one", [](ModelRig& r) { r.model.toggleRepeatOne(); }},
        {"loop all", [](ModelRig& r) { r.model.toggleLoopAll(); }},
        {"close all", [](ModelRig& r) { r.model.closeAll(); }},
        {"a failing command", [](ModelRig& r) { EXPECT_ANY_THROW(r.model.pause()); }},
        {"play, which falls back to the playlist", [](ModelRig& r) { r.model.play(); }},
    };
    ModelRig rig;
    rig.playlist.append({ModelRig::kA, ModelRig::kB});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int before = rig.changes;
        c.run(rig);
        EXPECT_EQ(rig.changes - before, 1);
    }
}

// The tick starts and stops when the routine says so, not after the command.
TEST(ChangeNoticeTest, TimerSwitchesAtTheRoutinesMoment) {
    ModelRig rig;
    std::vector<bool> switches;
    QObject::connect(&rig.model, &playback::PlaybackModel::timerSwitched,
                     [&](bool on) { switches.push_back(on); });
    bool timerAtQuestion = true;
    rig.dialogs.onMessage = [&] { timerAtQuestion = rig.model.timerRunning(); };
    rig.openOne(ModelRig::kA);
    rig.openOne("/music/missing.mp3");
    EXPECT_EQ(switches, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(timerAtQuestion);
}

// The device's news of an end, delivered by the event loop, moves on as a tick would; news
// that went stale meanwhile changes nothing.
TEST(ChangeNoticeTest, EndOfFileNewsActsOnlyWhileTheFileStandsAtItsEnd) {
    struct Case {
        const char* name;
        std::function<void(ModelRig&)> meanwhile;
        std::string fileAfter;
    };
    const Case cases[] = {
        {"fresh news", [](ModelRig&) {}, "/music/b.mp3"},
        {"after a pause", [](ModelRig& r) { r.model.pause(); }, "/music/a.mp3"},
        {"after close all", [](ModelRig& r) { r.model.closeAll(); }, ""},
        {"after the tick moved on", [](ModelRig& r) { r.model.tick(); }, "/music/b.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelRig rig;
        rig.openSeveral({ModelRig::kA, ModelRig::kB, ModelRig::kC});
        rig.device->advance(ModelRig::kLengthA);  // the news is posted, not yet delivered
        c.meanwhile(rig);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(rig.openFile(), c.fileAfter);
        EXPECT_TRUE(rig.dialogs.errors.isEmpty());
    }
}

}  // namespace
