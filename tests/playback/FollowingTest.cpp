#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelRig.h"

// The file named to the device as following the open one, after each command that can change
// what follows: it must be exactly the file that the end of the open file then opens, and that
// open must keep it playing.

namespace {

using playback::PlayMode;
using playbacktest::ModelRig;

// Long enough for the steps forward and back.
constexpr std::int64_t kLength = 50000;
// How far the following file has played when the end of the open file is handled.
constexpr std::int64_t kLate = 100;

struct Start {
    PlayMode mode;
    int place;  // the file playing of the three: first, middle or last
    bool loopAll;
    bool repeat;
};

std::string describe(const Start& s) {
    const char* modes[] = {"none", "single", "several", "list"};
    return std::string(modes[static_cast<int>(s.mode)]) + " place " + std::to_string(s.place) +
           (s.loopAll ? " loop-all" : "") + (s.repeat ? " repeat" : "");
}

void begin(ModelRig& rig, const Start& s) {
    for (const QByteArray& file : {ModelRig::kA, ModelRig::kB, ModelRig::kC}) {
        rig.device->addFile(file.toStdString(), kLength);
    }
    // Repeat before loop-all: loop-all as the settings give it at start keeps it armed.
    if (s.repeat) {
        rig.model.toggleRepeatOne();
    }
    rig.model.setLoopAll(s.loopAll);
    switch (s.mode) {
        case PlayMode::Single:
            rig.openOne(ModelRig::kA);
            break;
        case PlayMode::Multi:
            rig.openSeveral({ModelRig::kA, ModelRig::kB, ModelRig::kC});
            if (s.place != 0) {
                rig.model.chooseTrack(s.place);
            }
            break;
        case PlayMode::List:
            rig.playlist.append({ModelRig::kA, ModelRig::kB, ModelRig::kC});
            rig.model.playEntry(s.place);
            break;
        case PlayMode::None:
            break;
    }
    rig.tick(1000);
}

// Plays the open file to its end and a little into the following one, then lets the tick find
// the end. Returns what had been named as following just before.
std::string playThroughEnd(ModelRig& rig) {
    const std::string named = rig.device->following();
    std::int64_t position = 0;
    std::int64_t length = 0;
    rig.device->position(position);
    rig.device->length(length);
    rig.tick(length - position + kLate);
    return named;
}

struct Change {
    const char* name;
    std::function<void(ModelRig&)> apply;
    bool onlyMulti = false;
};

const Change kChanges[] = {
    {"nothing", [](ModelRig&) {}},
    {"open one", [](ModelRig& r) { r.openOne(ModelRig::kB); }},
    {"open several",
     [](ModelRig& r) {
         r.openSeveral({ModelRig::kC, ModelRig::kB});
     }},
    {"play a list entry",
     [](ModelRig& r) {
         if (r.playlist.count() == 0) {
             r.playlist.append({ModelRig::kA, ModelRig::kB, ModelRig::kC});
         }
         r.model.playEntry(1);
     }},
    {"end of file", [](ModelRig& r) { playThroughEnd(r); }},
    {"next",
     [](ModelRig& r) {
         r.model.next();
         r.model.tick();
     }},
    {"previous", [](ModelRig& r) { r.model.previous(); }},
    {"step forward", [](ModelRig& r) { r.model.stepForward(); }},
    {"step back",
     [](ModelRig& r) {
         r.tick(20000);
         r.model.stepBack();
     }},
    {"track menu", [](ModelRig& r) { r.model.chooseTrack(2); }, true},
    {"close all", [](ModelRig& r) { r.model.closeAll(); }},
    {"stop", [](ModelRig& r) { r.model.stop(); }},
    {"pause", [](ModelRig& r) { r.model.pause(); }},
    {"repeat-one switched", [](ModelRig& r) { r.model.toggleRepeatOne(); }},
    {"loop-all switched", [](ModelRig& r) { r.model.toggleLoopAll(); }},
    {"list: entry added", [](ModelRig& r) { r.playlist.append(ModelRig::kA); }},
    {"list: entry inserted before",
     [](ModelRig& r) { r.playlist.insert(r.playlist.currentIndex(), ModelRig::kC); }},
    {"list: entry after the current one removed",
     [](ModelRig& r) {
         if (r.playlist.currentIndex() + 1 < r.playlist.count()) {
             r.playlist.remove(r.playlist.currentIndex() + 1);
         }
     }},
    {"list: last entry moved to the front",
     [](ModelRig& r) {
         if (r.playlist.count() > 1) {
             const QByteArray last = r.playlist.text(r.playlist.count() - 1);
             r.playlist.remove(r.playlist.count() - 1);
             r.playlist.insert(0, last);
         }
     }},
    {"list: cleared", [](ModelRig& r) { r.playlist.clear(); }},
    {"list: another entry selected",
     [](ModelRig& r) {
         if (r.playlist.count() > 0) {
             r.playlist.setSelected(0, true);
         }
     }},
};

// Every play mode, loop-all, repeat-one and place, then every change: what the device holds as
// following is what the model decides, and the end of the file then keeps exactly that file
// playing (from where it has come, not from its start again), or closes all when none follows.
TEST(FollowingTest, WhatFollowsIsArmedAfterEveryChange) {
    std::vector<Start> starts;
    for (const PlayMode mode : {PlayMode::Single, PlayMode::Multi, PlayMode::List}) {
        for (const int place : {0, 1, 2}) {
            if (mode == PlayMode::Single && place != 0) {
                continue;
            }
            for (const bool loopAll : {false, true}) {
                for (const bool repeat : {false, true}) {
                    starts.push_back({mode, place, loopAll, repeat});
                }
            }
        }
    }
    for (const Start& start : starts) {
        for (const Change& change : kChanges) {
            if (change.onlyMulti && start.mode != PlayMode::Multi) {
                continue;
            }
            SCOPED_TRACE(describe(start) + ", then " + change.name);
            ModelRig rig;
            begin(rig, start);
            change.apply(rig);

            const std::optional<QByteArray> decided = rig.model.followingFile();
            const bool open = rig.device->isOpen();
            EXPECT_EQ(rig.device->following(),
                      open && decided ? decided->toStdString() : std::string());
            if (!open) {
                continue;
            }
            // Paused or stopped: the name stays, and playing on brings the gapless end.
            if (!rig.model.timerRunning()) {
                rig.model.play();
            }
            const std::string before = rig.device->openPath();
            const std::string named = playThroughEnd(rig);
            if (named.empty()) {
                // Everything closes; with the list emptied under the playing entry the end
                // fails half-way and leaves the file standing at its end.
                EXPECT_FALSE(rig.device->playing()) << "plays " << rig.device->openPath();
                if (rig.device->isOpen()) {
                    EXPECT_EQ(rig.device->openPath(), before);
                }
            } else {
                EXPECT_EQ(rig.device->openPath(), named);
                EXPECT_TRUE(rig.device->playing());
                EXPECT_EQ(rig.device->rawPosition(), kLate) << "not kept as it played";
                EXPECT_TRUE(rig.model.timerRunning());
            }
        }
    }
}

// What the model shows and does after an end: the same whether the device played the following
// file ahead and the end kept it, or the end opened it anew.
struct Seen {
    playback::CommandStates commands;
    playback::StatusTexts texts;
    playback::TrackMenu trackMenu;
    PlayMode mode;
    int trackIndex;
    int current;
    std::vector<int> selected;
    bool paused;
    bool timer;
    int barMin;
    int barMax;
    int barPosition;
    std::string openFile;
    bool playing;
    int changes;

    friend bool operator==(const Seen&, const Seen&) = default;
};

Seen seen(const ModelRig& rig) {
    const playback::PlaybackModel& m = rig.model;
    return {m.commands(),
            m.statusTexts(),
            m.trackMenu(),
            m.playMode(),
            m.trackIndex(),
            rig.playlist.currentIndex(),
            rig.selectedEntries(),
            m.paused(),
            m.timerRunning(),
            m.progressBar().min(),
            m.progressBar().max(),
            m.progressBar().position(),
            rig.device->openPath(),
            rig.device->playing(),
            rig.changes};
}

TEST(FollowingTest, TheEndShowsTheSameWithTheFollowingFileKept) {
    for (const bool byNext : {false, true}) {
        for (const PlayMode mode : {PlayMode::Single, PlayMode::Multi, PlayMode::List}) {
            for (const int place : {0, 2}) {
                for (const bool loopAll : {false, true}) {
                    for (const bool repeat : {false, true}) {
                        const Start start{mode, place, loopAll, repeat};
                        SCOPED_TRACE(describe(start) + (byNext ? ", next" : ", end"));
                        ModelRig kept;
                        ModelRig opened({}, ModelRig::Following::Ignored);
                        // A pause resumed first: the moves to the next file keep it set.
                        for (ModelRig* rig : {&kept, &opened}) {
                            begin(*rig, start);
                            rig->model.pause();
                            rig->model.play();
                            if (byNext) {
                                rig->model.next();
                                rig->model.tick();
                            } else {
                                playThroughEnd(*rig);
                            }
                        }
                        EXPECT_EQ(seen(kept), seen(opened));
                        EXPECT_EQ(kept.device->rawPosition(),
                                  kept.device->playing() && !byNext ? kLate : 0);
                        EXPECT_EQ(kept.dialogs.messages.size(), 0);
                    }
                }
            }
        }
    }
}

// A name that does not change is not given again, and nothing is named while nothing is open.
TEST(FollowingTest, NamedOnlyWhenItChanges) {
    ModelRig rig;
    rig.playList({ModelRig::kA, ModelRig::kB, ModelRig::kC});
    rig.tick(1000);
    rig.model.pause();
    rig.model.play();
    rig.playlist.append(ModelRig::kA);
    const auto follows = [&] {
        std::vector<std::string> named;
        for (const std::string& call : rig.device->calls()) {
            if (call.rfind("follow", 0) == 0) {
                named.push_back(call);
            }
        }
        return named;
    };
    EXPECT_EQ(follows(), std::vector<std::string>{"follow /music/b.mp3"});

    rig.model.closeAll();
    rig.device->clearRecords();
    rig.playlist.clear();
    rig.playlist.append({ModelRig::kA, ModelRig::kB});
    EXPECT_TRUE(follows().empty());
}

}  // namespace
