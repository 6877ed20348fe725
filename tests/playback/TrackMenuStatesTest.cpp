/*
 * Drives the playback model through a ModelRig and compares the track menu with the track index
 * and the open file. A table of arranging functions, each run on a fresh rig, covers the moves of
 * the mark, the hiding of the menu and its emptying. Two more tests look at what an end state
 * cannot show: the generation number, which tells a refilled menu from one whose mark only moved,
 * and the mark's place at the moment a missing file raises its question.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ModelRig.h"

// The track menu of several files opened at once, without a window: its states, and every
// routine that moves its check mark, sets it aside or empties it.

namespace {

using playbacktest::ModelRig;

const QStringList kThree{"a.mp3", "b.mp3", "c.mp3"};

TEST(TrackMenuStatesTest, StatesAndMoves) {
    // The index is expected apart from the mark because it outlives the items: closing while the
    // second file plays leaves no mark, but the index stays 1.
    struct Case {
        const char* name;
        std::function<void(ModelRig&)> arrange;
        QStringList items;
        bool visible;
        int checked;  // -1: no item bears the mark
        int trackIndex;
        std::string playing;
    };
    // The scenarios below capture this by reference, so it must live as long as their table.
    const auto openThree = [](ModelRig& r) {
        r.openSeveral({ModelRig::kA, ModelRig::kB, ModelRig::kC});
    };
    const Case cases[] = {
        {"empty at creation", [](ModelRig&) {}, {}, false, -1, 0, ""},
        {"in use: filled with the first checked", openThree, kThree, true, 0, 0, "/music/a.mp3"},
        {"an item chosen",
         [&](ModelRig& r) {
             openThree(r);
             r.model.chooseTrack(2);
         },
         kThree, true, 2, 2, "/music/c.mp3"},
        {"the checked item chosen again",
         [&](ModelRig& r) {
             openThree(r);
             r.model.chooseTrack(0);
         },
         kThree, true, 0, 0, "/music/a.mp3"},
        {"the end of a file",
         [&](ModelRig& r) {
             openThree(r);
             r.playToEnd();
         },
         kThree, true, 1, 1, "/music/b.mp3"},
        {"the end of the last file with loop-all",
         [&](ModelRig& r) {
             // Loop-all is off in a new rig, so this toggle turns it on. The end of item 2 then
             // wraps to item 0 instead of emptying the menu.
             r.model.toggleLoopAll();
             openThree(r);
             r.model.chooseTrack(2);
             r.playToEnd();
         },
         kThree, true, 0, 0, "/music/a.mp3"},
        {"previous",
         [&](ModelRig& r) {
             openThree(r);
             r.model.chooseTrack(2);
             r.model.previous();
         },
         kThree, true, 1, 1, "/music/b.mp3"},
        {"previous at the first file with loop-all",
         [&](ModelRig& r) {
             r.model.toggleLoopAll();
             openThree(r);
             r.model.previous();
         },
         kThree, true, 2, 2, "/music/c.mp3"},
        {"set aside by a single file",
         [&](ModelRig& r) {
             openThree(r);
             r.model.chooseTrack(1);
             // Hiding keeps the captions and the mark. The mark stays on item 1, b.mp3, while
             // a.mp3 plays, so in a hidden menu it does not tell what is playing.
             r.openOne(ModelRig::kA);
         },
         kThree, false, 1, 1, "/music/a.mp3"},
        {"set aside by the playlist",
         [&](ModelRig& r) {
             openThree(r);
             r.playlist.append(ModelRig::kC);
             // Entry 0 counts in the playlist, not in the menu: c.mp3 plays while the mark and the
             // track index keep their 0 from the opening.
             r.model.playEntry(0);
         },
         kThree, false, 0, 0, "/music/c.mp3"},
        {"emptied by close all",
         [&](ModelRig& r) {
             openThree(r);
             r.model.chooseTrack(1);
             r.model.closeAll();
         },
         {},
         false,
         -1,
         1,
         ""},
        {"emptied at the end of the last file without loop-all",
         [&](ModelRig& r) {
             openThree(r);
             r.model.chooseTrack(2);
             r.playToEnd();
         },
         {},
         false,
         -1,
         2,
         ""},
        {"replaced by a new filling",
         [&](ModelRig& r) {
             openThree(r);
             r.model.chooseTrack(2);
             // The old index 2 would lie outside the new list of two files, so a filling has to
             // start again at 0.
             r.openSeveral({ModelRig::kC, ModelRig::kB});
         },
         (QStringList{"c.mp3", "b.mp3"}), true, 0, 0, "/music/c.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps loop-all, the playlist and the old index from leaking into
        // the next one.
        ModelRig rig;
        c.arrange(rig);
        EXPECT_EQ(rig.model.trackMenu().captions, c.items);
        EXPECT_EQ(rig.model.trackMenu().visible, c.visible);
        EXPECT_EQ(rig.checkedItem(), c.checked);
        EXPECT_EQ(rig.model.trackIndex(), c.trackIndex);
        EXPECT_EQ(rig.openFile(), c.playing);
    }
}

// Each filling and each emptying makes new items, also with the same captions; moving the
// mark keeps them.
TEST(TrackMenuStatesTest, NewItemsOnlyForANewFillingOrEmptying) {
    ModelRig rig;
    rig.openSeveral({ModelRig::kA, ModelRig::kB, ModelRig::kC});
    const int filled = rig.model.trackMenu().generation;
    rig.model.chooseTrack(1);
    rig.playToEnd();
    // Proves that both moves took place, 0 to 1 by choice and 1 to 2 by the file's end; otherwise
    // an unchanged generation would mean nothing.
    ASSERT_EQ(rig.model.trackIndex(), 2);
    EXPECT_EQ(rig.model.trackMenu().generation, filled);
    rig.openSeveral({ModelRig::kA, ModelRig::kB});
    EXPECT_NE(rig.model.trackMenu().generation, filled);
    // Taken again because the refill changed the number; the emptying must differ from this one,
    // not from the first.
    const int refilled = rig.model.trackMenu().generation;
    rig.model.closeAll();
    EXPECT_NE(rig.model.trackMenu().generation, refilled);
}

// A missing file chosen from the menu: the mark and the file have moved to it when the question
// comes, and OK plays the file after it.
TEST(TrackMenuStatesTest, MissingChosenFileAsksWithTheMarkOnIt) {
    ModelRig rig;
    rig.openSeveral({ModelRig::kA, "/music/missing.mp3", ModelRig::kC});
    // Stays -1 if no question is asked, which fails the check for 1 below.
    int checkedAtQuestion = -1;
    rig.dialogs.onMessage = [&] { checkedAtQuestion = rig.checkedItem(); };
    // The answer must be ready beforehand, since the question comes up inside chooseTrack, which
    // goes on to item 2 before it returns.
    rig.answer(platform::Answer::Ok);
    rig.model.chooseTrack(1);
    EXPECT_EQ(checkedAtQuestion, 1);
    EXPECT_EQ(rig.checkedItem(), 2);
    EXPECT_EQ(rig.openFile(), ModelRig::kC.toStdString());
}

}  // namespace
