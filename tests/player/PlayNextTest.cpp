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

// The action's code beside each case where it has one.
const std::vector<PlayNextCase> kCases = {
    // R
    {"repeat_single_file",
     true,
     PlayMode::Single,
     false,
     false,
     "/music/a.mp3",
     PlayMode::Single,
     -1,
     {}},
    {"repeat_several_files",
     true,
     PlayMode::Multi,
     false,
     false,
     "/music/a.mp3",
     PlayMode::Multi,
     0,
     {}},
    {"repeat_playlist_entry",
     true,
     PlayMode::List,
     false,
     false,
     "/music/a.mp3",
     PlayMode::List,
     0,
     {0}},
    // S
    {"single_file_again_with_loop_all",
     false,
     PlayMode::Single,
     false,
     true,
     "/music/a.mp3",
     PlayMode::Single,
     -1,
     {}},
    {"single_file_ends_in_close_all",
     false,
     PlayMode::Single,
     false,
     false,
     "",
     PlayMode::None,
     -1,
     {}},
    // M1
    {"next_of_several_files",
     false,
     PlayMode::Multi,
     false,
     false,
     "/music/b.mp3",
     PlayMode::Multi,
     1,
     {}},
    {"next_of_several_files_with_loop_all",
     false,
     PlayMode::Multi,
     false,
     true,
     "/music/b.mp3",
     PlayMode::Multi,
     1,
     {}},
    // M2
    {"last_of_several_wraps_to_the_first",
     false,
     PlayMode::Multi,
     true,
     true,
     "/music/a.mp3",
     PlayMode::Multi,
     0,
     {}},
    {"last_of_several_ends_in_close_all",
     false,
     PlayMode::Multi,
     true,
     false,
     "",
     PlayMode::None,
     2,
     {}},
    // L1
    {"next_playlist_entry",
     false,
     PlayMode::List,
     false,
     false,
     "/music/b.mp3",
     PlayMode::List,
     1,
     {1}},
    // L2
    {"last_entry_wraps_to_the_first",
     false,
     PlayMode::List,
     true,
     true,
     "/music/a.mp3",
     PlayMode::List,
     0,
     {0, 1}},
    // L3
    {"last_entry_back_to_the_first_then_close_all",
     false,
     PlayMode::List,
     true,
     false,
     "",
     PlayMode::None,
     0,
     {0, 1}},
    {"nothing_loaded", false, PlayMode::None, false, false, "", PlayMode::None, -1, {}},
};

class PlayNextTest : public testsupport::PlaybackTest,
                     public ::testing::WithParamInterface<PlayNextCase> {
  protected:
    void arrange(const PlayNextCase& c) {
        if (c.loopAll) {
            window->N28Click();
        }
        switch (c.mode) {
            case PlayMode::None:
                openOne(kA);
                window->N6Click();
                break;
            case PlayMode::Single:
                openOne(kA);
                break;
            case PlayMode::Multi:
                openSeveral({kA, kB, kC});
                if (c.atLast) {
                    window->TrackMenuClick(window->menu->actions().at(2));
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
            window->ToolButton9Click();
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
    EXPECT_EQ(window->Timer->isActive(), !c.file.empty());
    if (c.file.empty()) {
        EXPECT_EQ(panel(2), "没有播放");
        EXPECT_TRUE(window->menu->actions().isEmpty());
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
    EXPECT_EQ(window->Track->Position(), 1);
}

// The wrap to the first file clears a pause, so the first file is opened, not resumed.
TEST_F(PlayNextTest, WrapAfterPauseOpensTheFirstFile) {
    window->N28Click();
    openSeveral({kA, kB});
    window->meplay2Click();
    window->meplay1Click();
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
    window->N28Click();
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
    EXPECT_FALSE(window->Timer->isActive());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(model().playMode(), PlayMode::List);
    EXPECT_TRUE(window->meplay2->isEnabled());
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
        EXPECT_EQ(window->Track->SelEnd(), s.selEnd);
        EXPECT_EQ(window->Track->SelStart(), 0);
        EXPECT_EQ(window->N28->isChecked(), s.loopAll);
        EXPECT_EQ(window->ToolButton9->isEnabled(), s.buttonEnabled);
        EXPECT_EQ(window->ToolButton9->toolTip(), s.hint);
        const int image = s.repeatOne ? 7 : 6;
        EXPECT_EQ(window->ToolButton9->icon().pixmap(16, 16).toImage(),
                  window->ImageList1.at(image).toImage());
    };
    const State A{"A", false, 0, false, true, "循环播放"};
    const State B{"B", true, 30000, false, true, "取消循环播放"};
    const State C{"C", false, 0, true, false, "循环播放"};
    const State D{"D", true, 0, true, false, "取消循环播放"};
    const State E{"E", true, 0, false, true, "取消循环播放"};

    expectState(A);
    window->ToolButton9Click();
    expectState(B);
    window->ToolButton9Click();
    expectState(A);
    window->N28Click();
    expectState(C);
    window->N28Click();
    expectState(A);
    window->ToolButton9Click();
    window->N28Click();
    expectState(D);
    window->N28Click();
    expectState(E);
    window->ToolButton9Click();  // its switching-off action
    expectState(A);
    window->ToolButton9Click();
    expectState(B);
}

// In state E repeat-one shows on but the end of a file moves on by the play mode.
TEST_F(PlayNextTest, RepeatButtonOnButSelectionClearedMovesOn) {
    openSeveral({kA, kB});
    window->ToolButton9Click();
    window->N28Click();
    window->N28Click();
    playToEnd();
    EXPECT_EQ(openFile(), kB.toStdString());
    EXPECT_EQ(model().trackIndex(), 1);
}

}  // namespace
