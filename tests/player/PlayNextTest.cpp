#include "support/MainWindowRig.h"

// What follows the end of a file, by repeat-one, play mode, place in the list and loop-all.

namespace {

struct PlayNextCase {
    const char* name;
    bool repeat;
    PlayMode mode;
    bool atLast;
    bool loopAll;
    // What plays afterwards ("" when everything was closed), the play mode, and the current
    // place: the track index in mode 2, the current entry in mode 3.
    std::string file;
    PlayMode modeAfter;
    int placeAfter;
    std::vector<int> selectedAfter;  // mode 3 only
};

void PrintTo(const PlayNextCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<PlayNextCase> kCases = {
    {"R_single", true, PlayMode::Single, false, false, "/music/a.mp3", PlayMode::Single, -1, {}},
    {"R_multi", true, PlayMode::Multi, false, false, "/music/a.mp3", PlayMode::Multi, 0, {}},
    {"R_list", true, PlayMode::List, false, false, "/music/a.mp3", PlayMode::List, 0, {0}},
    {"S_single_loop",
     false,
     PlayMode::Single,
     false,
     true,
     "/music/a.mp3",
     PlayMode::Single,
     -1,
     {}},
    {"single_close_all", false, PlayMode::Single, false, false, "", PlayMode::None, -1, {}},
    {"M1_next_file", false, PlayMode::Multi, false, false, "/music/b.mp3", PlayMode::Multi, 1, {}},
    {"M1_next_file_loop",
     false,
     PlayMode::Multi,
     false,
     true,
     "/music/b.mp3",
     PlayMode::Multi,
     1,
     {}},
    {"M2_wrap", false, PlayMode::Multi, true, true, "/music/a.mp3", PlayMode::Multi, 0, {}},
    {"multi_close_all", false, PlayMode::Multi, true, false, "", PlayMode::None, 2, {}},
    {"L1_next_entry", false, PlayMode::List, false, false, "/music/b.mp3", PlayMode::List, 1, {1}},
    {"L2_wrap", false, PlayMode::List, true, true, "/music/a.mp3", PlayMode::List, 0, {0, 1}},
    {"L3_first_then_close_all", false, PlayMode::List, true, false, "", PlayMode::None, 0, {0, 1}},
    {"none", false, PlayMode::None, false, false, "", PlayMode::None, -1, {}},
};

class PlayNextTest : public testsupport::PlaybackTest,
                     public ::testing::WithParamInterface<PlayNextCase> {
  protected:
    void arrange(const PlayNextCase& c) {
        if (c.loopAll) {
            form->N28Click();
        }
        switch (c.mode) {
            case PlayMode::None:
                openOne(kA);
                form->N6Click();
                break;
            case PlayMode::Single:
                openOne(kA);
                break;
            case PlayMode::Multi:
                openSeveral({kA, kB, kC});
                if (c.atLast) {
                    form->TrackMenuClick(form->menu->actions().at(2));
                }
                break;
            case PlayMode::List:
                playList({kA, kB, kC});
                if (c.atLast) {
                    // The user has selected another entry and moved on to the last one.
                    playlist.setSelected(1, true);
                    playlist.setSelected(2, true);
                } else {
                    playlist.setSelected(0, true);
                }
                break;
        }
        if (c.repeat) {
            form->ToolButton9Click();
        }
        device->advance(1'000'000);
        device->clearRecords();
    }
};

TEST_P(PlayNextTest, ActsAndLeavesTheState) {
    const PlayNextCase& c = GetParam();
    arrange(c);
    model().continueAfterEnd();

    EXPECT_EQ(openFile(), c.file);
    EXPECT_EQ(model().playMode(), c.modeAfter);
    EXPECT_EQ(device->playing(), !c.file.empty());
    EXPECT_EQ(form->Timer->isActive(), !c.file.empty());
    if (c.file.empty()) {
        EXPECT_EQ(panel(2), "没有播放");
        EXPECT_TRUE(form->menu->actions().isEmpty());
    } else {
        EXPECT_EQ(panel(2), "正在播放......");
    }
    if (c.mode == PlayMode::Multi) {
        EXPECT_EQ(model().trackIndex(), c.placeAfter);
        if (!c.file.empty()) {
            EXPECT_EQ(checkedItem(), c.placeAfter);
        }
    }
    if (c.mode == PlayMode::List) {
        EXPECT_EQ(playlist.currentIndex(), c.placeAfter);
        EXPECT_EQ(selectedEntries(), c.selectedAfter);
    }
    if (c.repeat) {
        // The file followed itself but has played out meanwhile: it is opened anew and played
        // from its start, and follows itself again; nothing else moves.
        EXPECT_EQ(device->calls(), (std::vector<std::string>{"close", "open /music/a.mp3", "play",
                                                             "follow /music/a.mp3"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayNextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The next file's panels: its short name and its total time, after the file that ended.
TEST_F(PlayNextTest, NextFileShowsItsNameAndTotalTime) {
    device->addFile("/music/long.mp3", 185 * 1045);
    openSeveral({kA, "/music/long.mp3"});
    playToEnd();
    EXPECT_EQ(panel(3), "long.mp3");
    EXPECT_EQ(panel(1), "3:5");
    EXPECT_EQ(form->Track->Position(), 1);
}

// The wrap to the first file clears a pause, so the first file is opened, not resumed.
TEST_F(PlayNextTest, WrapAfterPauseOpensTheFirstFile) {
    form->N28Click();
    openSeveral({kA, kB});
    form->meplay2Click();
    form->meplay1Click();
    EXPECT_TRUE(model().paused());
    playToEnd();  // a ends; b is opened by the move itself
    EXPECT_EQ(openFile(), kB.toStdString());
    playToEnd();  // b ends; wrap to a
    EXPECT_FALSE(model().paused());
    EXPECT_EQ(openFile(), kA.toStdString());
    EXPECT_EQ(device->rawPosition(), 0);
    EXPECT_EQ(panel(3), "a.mp3");
}

// One playlist entry with loop-all: it plays again and ends up current but not selected.
TEST_F(PlayNextTest, SingleEntryPlaylistWithLoopAllRepeatsIt) {
    form->N28Click();
    playList({kA});
    playlist.setSelected(0, true);
    playToEnd();
    EXPECT_EQ(openFile(), kA.toStdString());
    EXPECT_TRUE(device->playing());
    EXPECT_EQ(playlist.currentIndex(), 0);
    EXPECT_FALSE(playlist.isSelected(0));
}

// The user moved the current entry during playback: the next file follows the new place.
TEST_F(PlayNextTest, ListMovesOnFromWhereTheUserPutTheCurrentEntry) {
    device->addFile("/music/d.mp3", 1000);
    playList({kA, kB, kC, "/music/d.mp3"});
    playlist.setSelected(2, true);
    playToEnd();
    EXPECT_EQ(openFile(), "/music/d.mp3");
    EXPECT_EQ(playlist.currentIndex(), 3);
}

// An emptied playlist: the first selection change fails with no device error, so the player
// only stops its timer and keeps the playing controls.
TEST_F(PlayNextTest, EmptiedPlaylistOnlyStopsTheTimer) {
    playList({kA, kB});
    playlist.clear();
    playToEnd();
    EXPECT_FALSE(form->Timer->isActive());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(model().playMode(), PlayMode::List);
    EXPECT_TRUE(form->meplay2->isEnabled());
    EXPECT_EQ(panel(2), "正在播放......");
}

// Repeat-one and loop-all together: states A to E of the two switches.
TEST_F(PlayNextTest, RepeatAndLoopSwitchStates) {
    struct State {
        const char* name;
        bool repeatOne;
        int selEnd;
        bool loopAll;
        bool buttonEnabled;
        const char* hint;
    };
    const auto expectState = [&](const State& s) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(model().repeatOne(), s.repeatOne);
        EXPECT_EQ(form->Track->SelEnd(), s.selEnd);
        EXPECT_EQ(form->Track->SelStart(), 0);
        EXPECT_EQ(form->N28->isChecked(), s.loopAll);
        EXPECT_EQ(form->ToolButton9->isEnabled(), s.buttonEnabled);
        EXPECT_EQ(form->ToolButton9->toolTip(), s.hint);
        const int image = s.repeatOne ? 7 : 6;
        EXPECT_EQ(form->ToolButton9->icon().pixmap(16, 16).toImage(),
                  form->ImageList1.at(image).toImage());
    };
    const State A{"A", false, 0, false, true, "循环播放"};
    const State B{"B", true, 30000, false, true, "取消循环播放"};
    const State C{"C", false, 0, true, false, "循环播放"};
    const State D{"D", true, 0, true, false, "取消循环播放"};
    const State E{"E", true, 0, false, true, "取消循环播放"};

    expectState(A);
    form->ToolButton9Click();
    expectState(B);
    form->ToolButton9Click();
    expectState(A);
    form->N28Click();
    expectState(C);
    form->N28Click();
    expectState(A);
    form->ToolButton9Click();
    form->N28Click();
    expectState(D);
    form->N28Click();
    expectState(E);
    form->ToolButton9Click();  // its switching-off action
    expectState(A);
    form->ToolButton9Click();
    expectState(B);
}

// In state E repeat-one shows on but the end of a file moves on by the play mode.
TEST_F(PlayNextTest, RepeatButtonOnButSelectionClearedMovesOn) {
    openSeveral({kA, kB});
    form->ToolButton9Click();
    form->N28Click();
    form->N28Click();
    playToEnd();
    EXPECT_EQ(openFile(), kB.toStdString());
    EXPECT_EQ(model().trackIndex(), 1);
}

}  // namespace
